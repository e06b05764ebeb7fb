/*
 * Holds an INI file as ordered sections, each with ordered key and value pairs, and matches
 * section and key names by a case-insensitive linear search through find. load rebuilds the list
 * from disk, the accessors and setters work on it in memory, and nothing reaches disk until save
 * writes the text() form whole.
 */
#include "util/ini_file.h"

#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>

namespace ruvitrax {

IniFile::IniFile(QString path) : path_(std::move(path)) {}

bool IniFile::load() {
    // Clearing first means a missing file leaves an empty INI rather than the old contents.
    sections_.clear();
    QFile file(path_);
    if (!QFileInfo::exists(path_))
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QString text = QString::fromUtf8(file.readAll());
    // A leading byte-order mark would otherwise become part of the first line.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    Section* current = nullptr;
    for (QString line : text.split(u'\n')) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';'))
            continue;
        if (trimmed.startsWith(u'[')) {
            const qsizetype close = trimmed.indexOf(u']');
            // Without a "]" the rest of the line is the name, so "[Main" names Main.
            const QString name = trimmed.mid(1, close < 0 ? -1 : close - 1).trimmed();
            // A repeated header, in any case, reopens the earlier section instead of adding a
            // second one.
            current = find(name);
            if (!current) {
                sections_.push_back(Section{name, {}});
                current = &sections_.back();
            }
            continue;
        }
        // Only the first "=" splits, so "a=b=c" gives key a and value b=c.
        const qsizetype eq = line.indexOf(u'=');
        if (!current || eq < 0)
            continue; // lines before the first section or without "=" carry nothing
        const QString key = line.left(eq).trimmed();
        const QString value = line.mid(eq + 1).trimmed();
        bool replaced = false;
        for (auto& entry : current->entries) {
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
                replaced = true; // the first occurrence wins, as with the Windows functions
                break;
            }
        }
        if (!replaced)
            current->entries.emplace_back(key, value);
    }
    return true;
}

QString IniFile::text() const {
    QString out;
    for (const Section& section : sections_) {
        // A blank line follows every section, including the last.
        out += u'[' + section.name + QStringLiteral("]\r\n");
        for (const auto& [key, value] : section.entries)
            out += key + u'=' + value + QStringLiteral("\r\n");
        out += QStringLiteral("\r\n");
    }
    return out;
}

bool IniFile::save(QString* error) const {
    return writeFileSafely(path_, text().toUtf8(), error);
}

IniFile::Section* IniFile::find(const QString& section) {
    for (Section& s : sections_)
        if (s.name.compare(section, Qt::CaseInsensitive) == 0)
            return &s;
    return nullptr;
}

const IniFile::Section* IniFile::find(const QString& section) const {
    // Shares the search with the non-const find; the cast only lets it be called, and nothing is
    // changed.
    return const_cast<IniFile*>(this)->find(section);
}

QStringList IniFile::sections() const {
    QStringList names;
    for (const Section& s : sections_)
        names.append(s.name);
    return names;
}

bool IniFile::hasSection(const QString& section) const {
    return find(section) != nullptr;
}

QStringList IniFile::keys(const QString& section) const {
    QStringList names;
    if (const Section* s = find(section))
        for (const auto& entry : s->entries)
            names.append(entry.first);
    return names;
}

QString IniFile::value(const QString& section, const QString& key,
                       const QString& defaultValue) const {
    if (const Section* s = find(section))
        for (const auto& entry : s->entries)
            if (entry.first.compare(key, Qt::CaseInsensitive) == 0)
                return entry.second;
    return defaultValue;
}

void IniFile::setValue(const QString& section, const QString& key, const QString& value) {
    Section* s = find(section);
    if (!s) {
        // A new section keeps the spelling given here, and later keys go at its end.
        sections_.push_back(Section{section, {}});
        s = &sections_.back();
    }
    for (auto& entry : s->entries) {
        if (entry.first.compare(key, Qt::CaseInsensitive) == 0) {
            // A key found in another case keeps its original spelling; only the value changes.
            entry.second = value;
            return;
        }
    }
    s->entries.emplace_back(key, value);
}

void IniFile::eraseSection(const QString& section) {
    for (auto it = sections_.begin(); it != sections_.end(); ++it) {
        // Only the first match goes; load never makes two sections whose names differ only in
        // case.
        if (it->name.compare(section, Qt::CaseInsensitive) == 0) {
            sections_.erase(it);
            return;
        }
    }
}

void IniFile::clearSection(const QString& section) {
    if (Section* s = find(section))
        s->entries.clear();
}

} // namespace ruvitrax
