// Feeds arbitrary bytes to the table file reader: into a table with fixed fields, into a table
// built from the file, and back through the writer. Whatever the writer produces from a loaded
// table must load again with the same rows, and the loader must agree with the parser that
// keeps every item; anything else aborts.

#include "store/ptf_bytes_loader.h"
#include "store/ptf_parser.h"
#include "store/ptf_table_io.h"
#include "store/table.h"
#include "util/messages.h"

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

using namespace ruvitrax;

namespace {

class SilentSink : public MessageSink {
public:
    void showMessage(const QString&) override {}
};

void defineStations(Table& table) {
    table.close();
    table.clearFieldDefs();
    table.clearIndexDefs();
    table.addFieldDef(QStringLiteral("ID"), FieldType::Integer);
    table.addFieldDef(QStringLiteral("Station"), FieldType::Text, 64);
    table.addIndexDef(QStringLiteral("idxID"), QStringLiteral("ID"), true);
    table.createEmpty();
    table.close();
}

int rowCount(Table& table) {
    table.open();
    const int n = table.recordCount();
    table.close();
    return n;
}

[[noreturn]] void fail(const char* what, const QString& text) {
    std::fprintf(stderr, "%s\n--- written text ---\n%s\n", what, text.toUtf8().constData());
    std::abort();
}

// Writes the loaded table, reads the text back into `reread` and compares the row counts.
void checkRoundTrip(Table& loaded, Table& reread, bool fixedFields) {
    const QString text = PtfTableText(loaded);
    const QByteArray bytes = text.toUtf8();
    const bool ok = fixedFields ? loadPtfBytesIntoTable(bytes, reread, QStringLiteral("fuzz"))
                                : loadPtfBytesAsTable(bytes, reread);
    if (!ok)
        fail("the written table does not load again", text);
    if (rowCount(reread) != rowCount(loaded))
        fail("the written table loads with another row count", text);
    if (reread.fieldCount() != loaded.fieldCount())
        fail("the written table loads with another field count", text);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static SilentSink sink;
    setMessageSink(&sink);
    const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));

    Table stations(QStringLiteral("cdsStations"));
    defineStations(stations);
    if (loadPtfBytesIntoTable(bytes, stations, QStringLiteral("fuzz"))) {
        Table again(QStringLiteral("cdsStations"));
        defineStations(again);
        checkRoundTrip(stations, again, true);
    }

    // The parser that keeps every item and the two-pass loader must agree on the verdict, the
    // columns and the rows.
    PtfDocument document;
    const bool parsed = parsePtfBytes(bytes, document);
    const int reason = PtfLastError();
    Table fromFile(QStringLiteral("temporary"));
    const bool loaded = loadPtfBytesAsTable(bytes, fromFile);
    if (loaded != parsed || PtfLastError() != reason)
        fail("the loader and the parser disagree on the file", QString::fromUtf8(bytes));
    if (loaded) {
        const QList<PtfColumn> columns = inferPtfColumns(document);
        bool same = columns.size() == fromFile.fieldCount() &&
                    size_t(rowCount(fromFile)) == document.rowCount();
        for (int c = 0; same && c < fromFile.fieldCount(); ++c) {
            const PtfColumn& col = columns[c];
            const FieldDef& field = fromFile.fieldAt(c);
            same = field.name == col.name && field.type == col.type &&
                   field.size == (col.type == FieldType::Text ? col.size + 16 : 0);
        }
        if (!same)
            fail("the loader and the parser disagree on the columns", QString::fromUtf8(bytes));
        Table again(QStringLiteral("temporary"));
        checkRoundTrip(fromFile, again, false);
    }
    return 0;
}
