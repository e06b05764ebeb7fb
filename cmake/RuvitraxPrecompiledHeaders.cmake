# Qt's and GoogleTest's headers are most of what each of our files compiles. A target reads them
# once into a precompiled header that its files then start from. The compiler cache keeps
# hitting with it: the precompiled header is hashed by content (see RuvitraxCompilerCache.cmake
# for the sloppiness it needs), and its own compile is cached like any other.
option(RUVITRAX_PCH "Precompile the Qt and test headers of each target" ON)

set(RUVITRAX_PCH_CORE
    <QByteArray> <QColor> <QDir> <QFile> <QFileInfo> <QFont> <QHash> <QImage> <QList> <QMap>
    <QPainter> <QString> <QStringList> <QVector>
    <algorithm> <functional> <map> <memory> <optional> <string> <vector>)
set(RUVITRAX_PCH_GUI ${RUVITRAX_PCH_CORE}
    <QCheckBox> <QComboBox> <QDialog> <QHBoxLayout> <QLabel> <QLineEdit> <QListWidget>
    <QMessageBox> <QPushButton> <QVBoxLayout> <QWidget>)
set(RUVITRAX_PCH_CORE_TESTS ${RUVITRAX_PCH_CORE} <gtest/gtest.h>)
set(RUVITRAX_PCH_GUI_TESTS ${RUVITRAX_PCH_GUI} <QTest> <gtest/gtest.h>)

# ruvitrax_precompile(TARGET CORE|GUI|CORE_TESTS|GUI_TESTS)
function(ruvitrax_precompile target kind)
    if(RUVITRAX_PCH)
        target_precompile_headers(${target} PRIVATE ${RUVITRAX_PCH_${kind}})
    endif()
endfunction()
