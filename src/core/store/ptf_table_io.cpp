#include "store/ptf_table_io.h"

#include "store/ptf_bytes_loader.h"
#include "store/ptf_parser.h"
#include "util/messages.h"
#include "util/safe_file.h"

#include <QFile>
#include <QFileInfo>
#include <QStringDecoder>
#include <QStringEncoder>

#include <limits>
#include <optional>

namespace ruvitrax {

namespace {

// A table file's bytes as UTF-8. A UTF-8 file is mapped rather than copied into a buffer of
// its size: a loader reads the bytes once more after checking them, and a fresh buffer as large
// as the file costs more to fault in than the parsing itself. Every text the loaders take from
// the bytes is copied, so nothing refers to the mapping once the load is over.
class TableFileBytes {
public:
    TableFileBytes(const QString& path, PtfEncoding encoding) : file_(path) {
        if (!QFileInfo(path).isFile() || !file_.open(QIODevice::ReadOnly))
            return;
        readable_ = true;
        if (encoding == PtfEncoding::Utf8) {
            const qint64 size = file_.size();
            if (size > 0 && size < std::numeric_limits<qsizetype>::max()) {
                if (const uchar* mapped = file_.map(0, size)) {
                    bytes_ = QByteArray::fromRawData(reinterpret_cast<const char*>(mapped),
                                                     qsizetype(size));
                    return;
                }
            }
            bytes_ = file_.readAll();
            return;
        }
        QStringDecoder decode(encoding);
        bytes_ = QString(decode(file_.readAll())).toUtf8();
    }
    TableFileBytes(const TableFileBytes&) = delete;
    TableFileBytes& operator=(const TableFileBytes&) = delete;

    // False when the file is missing or cannot be opened.
    bool readable() const { return readable_; }
    const QByteArray& bytes() const { return bytes_; }

private:
    QFile file_; // closing it unmaps the bytes
    QByteArray bytes_;
    bool readable_ = false;
};

QString escapeText(const QString& text, QChar quote) {
    QString out;
    out.reserve(text.size() + 2);
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c == u'\\') {
            out += QLatin1String("\\\\");
        } else if (c == quote) {
            out += u'\\';
            out += c;
        } else if (c == u'\r' || c == u'\n') {
            // CR LF, LF CR, a lone LF and a lone CR are each one line break.
            if (i + 1 < n && (text[i + 1] == u'\r' || text[i + 1] == u'\n') && text[i + 1] != c)
                ++i;
            out += QLatin1String("\\n");
        } else {
            out += c;
        }
    }
    return out;
}

void appendValue(QString& out, const FieldValue& value, const FieldDef& field, QChar quote) {
    if (isNull(value)) {
        out += QLatin1String("null");
        return;
    }
    switch (field.type) {
    case FieldType::Text:
        out += quote;
        out += escapeText(std::get<QString>(value), quote);
        out += quote;
        return;
    case FieldType::SmallInt:
    case FieldType::Integer:
        out += QString::number(std::get<qint64>(value));
        return;
    case FieldType::Boolean:
        out += std::get<bool>(value) ? QLatin1String("true") : QLatin1String("false");
        return;
    case FieldType::Float: {
        // A value that is not finite could never be read back; it is written as no value.
        const QString text = formatFloat(std::get<double>(value));
        out += text.isEmpty() ? QStringLiteral("null") : text;
        return;
    }
    case FieldType::Unknown:
        return;
    }
}

} // namespace

bool LoadPtfIntoTable(const QString& path, Table& table, PtfEncoding encoding) {
    const TableFileBytes file(path, encoding);
    return file.readable() && loadPtfBytesIntoTable(file.bytes(), table, path);
}

bool LoadPtfAsTable(const QString& path, Table& table, PtfEncoding encoding) {
    const TableFileBytes file(path, encoding);
    return file.readable() && loadPtfBytesAsTable(file.bytes(), table);
}

bool LoadPtfWithDefaults(const QString& path, Table& table, bool addFileFields,
                         const QStringList& defaults, PtfEncoding encoding) {
    table.close();
    table.createEmpty();
    Table file(QStringLiteral("temporary"));
    if (!LoadPtfAsTable(path, file, encoding)) {
        table.close();
        return false;
    }
    file.open();

    if (addFileFields) {
        bool added = false;
        for (int c = 0; c < file.fieldCount(); ++c) {
            const FieldDef& def = file.fieldAt(c);
            if (table.fieldIndex(def.name) < 0) {
                table.addFieldDef(def.name, def.type, def.size);
                added = true;
            }
        }
        if (added)
            table.createEmpty();
    }

    // Which target field each file column feeds, names compared without regard to case.
    std::vector<int> target(size_t(file.fieldCount()), -1);
    std::vector<bool> fromFile(size_t(table.fieldCount()), false);
    for (int c = 0; c < file.fieldCount(); ++c) {
        const int t = table.fieldIndexNoCase(file.fieldAt(c).name);
        target[size_t(c)] = t;
        if (t >= 0)
            fromFile[size_t(t)] = true;
    }

    bool ok = true;
    for (file.first(); ok && !file.eof(); file.next()) {
        table.insert();
        for (int c = 0; c < file.fieldCount(); ++c) {
            const int t = target[size_t(c)];
            if (t >= 0 && !table.field(t).setValue(file.field(c).value()))
                ok = false;
        }
        ok = ok && table.post();
    }
    if (!ok) {
        table.cancel();
        table.createEmpty();
    }

    if (ok && !defaults.isEmpty()) {
        // name -> value of the entries for fields the file does not have
        std::vector<std::pair<int, QString>> fills;
        for (int f = 0; f < table.fieldCount(); ++f) {
            if (fromFile[size_t(f)] || size_t(f) >= fromFile.size())
                continue;
            const QString prefix = table.fieldAt(f).name + u'=';
            for (const QString& entry : defaults) {
                if (entry.startsWith(prefix, Qt::CaseInsensitive)) {
                    fills.emplace_back(f, entry.mid(prefix.size()));
                    break;
                }
            }
        }
        if (!fills.empty()) {
            for (table.first(); !table.eof(); table.next()) {
                table.edit();
                for (const auto& [f, value] : fills)
                    table.field(f).setString(value);
                table.post();
            }
        }
    }
    file.close();
    table.close();
    return ok;
}

QString PtfTableText(Table& table, QChar quote) {
    const bool wasOpen = table.isOpen();
    table.open();
    const int n = table.fieldCount();
    QString out;
    out += QLatin1String("/* Portable Table Format 1.0 */\r\n");
    out += QLatin1String("porTables[porTables.length] = new Array(\r\n");
    for (int c = 0; c < n; ++c) {
        // Plain names are written as they are; a name holding a quote, a backslash or a line
        // break (only a file can bring one in) is escaped, or the file could not be read back.
        out += quote;
        out += escapeText(table.fieldAt(c).name, quote);
        out += quote;
        out += u',';
    }
    out += QLatin1String("\r\n");
    for (table.first(); !table.eof(); table.next()) {
        const std::vector<FieldValue> values = table.currentValues();
        for (int c = 0; c < n; ++c) {
            appendValue(out, values[size_t(c)], table.fieldAt(c), quote);
            out += u',';
        }
        out += QLatin1String("\r\n");
    }
    out += QString::number(n);
    out += QLatin1String(");\r\n");
    if (!wasOpen)
        table.close();
    return out;
}

bool SavePtfTable(const QString& path, Table& table, PtfEncoding encoding, QChar quote) {
    const QString text = PtfTableText(table, quote);
    if (encoding == PtfEncoding::Utf8)
        return writeUtf8BomFile(path, text);
    QStringEncoder encode(encoding, QStringConverter::Flag::WriteBom);
    return writeFileSafely(path, encode(text));
}

bool RestructureTable(Table& table, const QStringList& fieldSpecs) {
    struct Plan {
        FieldDef def;
        int source = -1; // field of the old table, -1 for a new field
    };
    std::vector<Plan> plan;
    const bool wasOpen = table.isOpen();
    table.open();
    for (const QString& spec : fieldSpecs) {
        const QStringList parts = spec.split(u';');
        const QString oldName = parts.value(0).trimmed();
        const QString newName = parts.value(1).trimmed();
        const QString typePart = parts.value(2).trimmed();
        const QString sizePart = parts.value(3).trimmed();
        std::optional<FieldType> type;
        if (!typePart.isEmpty()) {
            type = fieldTypeFromCode(int(parseInteger(typePart).value_or(-1)));
            if (!type || *type == FieldType::Unknown)
                return false;
        }
        std::optional<int> size;
        if (!sizePart.isEmpty()) {
            auto s = parseInteger(sizePart);
            if (!s || *s < 0)
                return false;
            size = int(*s);
        }
        Plan p;
        if (!oldName.isEmpty()) {
            p.source = table.fieldIndex(oldName);
            if (p.source < 0)
                return false;
            p.def = table.fieldAt(p.source);
            if (!newName.isEmpty()) {
                p.def.name = newName;
                if (type)
                    p.def.type = *type;
                if (size)
                    p.def.size = *size;
            }
        } else if (!newName.isEmpty()) {
            if (!type)
                return false;
            p.def = FieldDef{newName, *type, size.value_or(*type == FieldType::Text ? 128 : 0)};
        } else {
            return false;
        }
        plan.push_back(p);
    }

    // Convert every row first, so that a value that does not fit leaves the table untouched.
    std::vector<std::vector<FieldValue>> rows;
    for (table.first(); !table.eof(); table.next()) {
        const std::vector<FieldValue> old = table.currentValues();
        std::vector<FieldValue> row(plan.size());
        for (size_t k = 0; k < plan.size(); ++k) {
            if (plan[k].source < 0)
                continue;
            auto v =
                convertForField(old[size_t(plan[k].source)], plan[k].def.type, plan[k].def.size);
            if (!v) {
                if (!wasOpen)
                    table.close();
                return false;
            }
            row[k] = std::move(*v);
        }
        rows.push_back(std::move(row));
    }

    table.close();
    table.setIndexName(QString());
    table.setIndexFieldNames(QString());
    table.clearFieldDefs();
    table.clearIndexDefs();
    for (const Plan& p : plan)
        table.addFieldDef(p.def.name, p.def.type, p.def.size);
    table.createEmpty();
    for (auto& values : rows) {
        table.insert();
        for (size_t k = 0; k < values.size(); ++k)
            table.field(int(k)).setValue(values[k]);
        table.post();
    }
    table.close();
    return true;
}

} // namespace ruvitrax
