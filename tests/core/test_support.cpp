#include "test_support.h"

#include <QFile>

#include <stdexcept>

namespace ruvitrax::test {

QByteArray readBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw std::runtime_error("cannot read " + path.toStdString());
    return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write " + path.toStdString());
}

QByteArray ptfFile(const QByteArray& items) {
    return QByteArray("\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n"
                      "porTables[porTables.length] = new Array(\r\n") +
           items + ");\r\n";
}

} // namespace ruvitrax::test
