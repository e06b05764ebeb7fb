#pragma once

#include <QString>
#include <QStringList>

#include <utility>
#include <vector>

namespace ruvitrax {

// An INI file in its Windows form: "[section]" lines, "key=value" lines, CR LF line ends.
// Values are kept whole, commas and all (QSettings would split comma lists). Section and key
// names compare without regard to case, as the Windows INI functions do; the written file
// keeps the spelling and the order in which sections and keys first appeared.
class IniFile {
public:
    IniFile() = default;
    explicit IniFile(QString path);

    // Reads the file; a missing file is an empty INI. False only when it exists but cannot be read.
    bool load();
    // Writes the whole file through a safe write.
    bool save(QString* error = nullptr) const;

    const QString& path() const { return path_; }
    QStringList sections() const;
    bool hasSection(const QString& section) const;
    QStringList keys(const QString& section) const;
    QString value(const QString& section, const QString& key,
                  const QString& defaultValue = QString()) const;
    void setValue(const QString& section, const QString& key, const QString& value);
    void eraseSection(const QString& section);
    // Drops the keys of a section but keeps its place in the file.
    void clearSection(const QString& section);

    QString text() const;

private:
    struct Section {
        QString name;
        std::vector<std::pair<QString, QString>> entries;
    };
    Section* find(const QString& section);
    const Section* find(const QString& section) const;

    QString path_;
    std::vector<Section> sections_;
};

} // namespace ruvitrax
