// Loading a table file into a Table, measured against RapidJSON building a DOM from the same
// data written as a JSON array of arrays. Both inputs are generated in memory at start, the
// same bytes in every run.

#include "store/ptf_bytes_loader.h"
#include "store/ptf_table_io.h"
#include "store/table.h"

#include <benchmark/benchmark.h>
#include <rapidjson/document.h>

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdint>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

using namespace ruvitrax;

namespace {

// Each generator keeps appending rows until its table file text reaches at least this many bytes
// (20 MiB). The row that crosses the limit is still written whole, and the closing line comes
// after it, so every input ends up slightly larger.
constexpr qsizetype kTargetBytes = 20 * 1024 * 1024;

// A small fixed-sequence generator, so every run measures the same bytes.
class Sequence {
public:
    // The state must start non-zero. Each step only XORs the state with shifted copies of itself,
    // so a state of 0 would stay 0 and every draw would be 0.
    explicit Sequence(std::uint64_t start) : state_(start) {}
    // These are three xorshift steps on the 64-bit state. The upper bits are returned, shifted
    // down by 11 and cut to 32 bits.
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 7;
        state_ ^= state_ << 17;
        return std::uint32_t(state_ >> 11);
    }
    // Returns a value in 0..n-1 by taking the remainder. n must be at least 1, because n == 0
    // divides by zero.
    int below(int n) { return int(next() % std::uint32_t(n)); }

private:
    std::uint64_t state_;
};

// The same rows written twice: as a table file (as the program writes it) and as JSON.
class TwinWriter {
public:
    // The column names become the first row in both texts. In the table file, every name is
    // followed by a comma, the last one included.
    explicit TwinWriter(const std::vector<std::string>& columns) {
        ptf_ += "\xEF\xBB\xBF/* Portable Table Format 1.0 */\r\n";
        ptf_ += "porTables[porTables.length] = new Array(\r\n";
        json_ += "[\n[";
        for (size_t c = 0; c < columns.size(); ++c) {
            // For "ID", this appends "ID", with the quotes, and then a comma.
            ptf_ += '"' + columns[c] + "\",";
            // JSON puts commas only between names. The first name gets no leading comma.
            json_ += (c ? ",\"" : "\"") + columns[c] + '"';
        }
        ptf_ += "\r\n";
        json_ += "]";
        columnCount_ = columns.size();
    }

    // The header row already stands first in the JSON array, so every data row opens with a
    // separating comma. This resets the comma tracking that separate() uses.
    void beginRow() {
        json_ += ",\n[";
        firstInRow_ = true;
    }
    void endRow() {
        // The table file ends a row with a line break, after the row's trailing comma.
        ptf_ += "\r\n";
        json_ += "]";
    }
    // The same decimal text goes into both outputs. The table file gets a comma after every value.
    void integer(long value) {
        const std::string text = std::to_string(value);
        ptf_ += text;
        ptf_ += ',';
        separate();
        json_ += text;
    }
    // The table file takes a null cell as the bare word null followed by a comma, the same as any
    // other value.
    void null() {
        ptf_ += "null,";
        separate();
        json_ += "null";
    }
    // `raw` may hold line breaks, quotes and backslashes; both formats escape them alike.
    void text(const std::string& raw) {
        // Only backslash, quote and newline are escaped. For example, raw a"b becomes a\"b in both
        // outputs, and a line break becomes the two characters \n.
        std::string escaped;
        for (char c : raw) {
            if (c == '\\')
                escaped += "\\\\";
            else if (c == '"')
                escaped += "\\\"";
            else if (c == '\n')
                escaped += "\\n";
            else
                escaped += c;
        }
        ptf_ += '"' + escaped + "\",";
        separate();
        json_ += '"' + escaped + '"';
    }

    // Only the table file's length is reported. The generators stop on it, so the JSON can be
    // longer or shorter than kTargetBytes.
    qsizetype size() const { return qsizetype(ptf_.size()); }

    // This appends the closing line, which holds the column count, to ptf_ itself. It is meant to
    // be called once; a second call would append the line again.
    QByteArray ptf() {
        ptf_ += std::to_string(columnCount_) + ");\r\n";
        return QByteArray(ptf_.data(), qsizetype(ptf_.size()));
    }
    // Returns a copy with the closing bracket added and leaves json_ untouched.
    std::string json() { return json_ + "\n]\n"; }

private:
    // Puts a comma before every value of a row except the first. beginRow() resets firstInRow_ for
    // this.
    void separate() {
        if (!firstInRow_)
            json_ += ',';
        firstInRow_ = false;
    }

    std::string ptf_;
    std::string json_;
    size_t columnCount_ = 0;
    // This starts true so that the first value after the header gets no comma. The header row does
    // not go through separate().
    bool firstInRow_ = true;
};

// rows counts data rows only, without the header. The checks add 1 where the JSON array also holds
// the header.
struct Input {
    QByteArray ptf;
    std::string json;
    int rows = 0;
};

// A timetable file: trip ID and 60 stop columns of whole minutes, with many stops not served,
// interval references and some empty cells.
Input makeTimetable() {
    // This gives 61 columns: ID, then 1 to 60.
    std::vector<std::string> columns{"ID"};
    for (int c = 1; c <= 60; ++c)
        columns.push_back(std::to_string(c));
    TwinWriter out(columns);
    Sequence seq(0x5eed1234);
    int rows = 0;
    while (out.size() < kTargetBytes) {
        ++rows;
        out.beginRow();
        out.integer(rows);
        // Each trip starts at a minute derived from its row number: row 1 starts at 7, row 343 at
        // 2401 % 2400 = 1.
        int minute = (rows * 7) % 2400;
        for (int c = 1; c <= 60; ++c) {
            // roll 0-29 (30%) writes -1, 30-34 (5%) writes one of -2 to -9, 35-37 (3%) writes an
            // empty cell, and the rest writes the minute.
            const int roll = seq.below(100);
            // The minute advances by 1 to 4 in every column, also in columns that write no minute.
            // It stops at 2879.
            minute = std::min(2879, minute + 1 + seq.below(4));
            if (roll < 30)
                out.integer(-1);
            else if (roll < 35)
                out.integer(-2 - seq.below(8));
            else if (roll < 38)
                out.null();
            else
                out.integer(minute);
        }
        out.endRow();
    }
    return Input{out.ptf(), out.json(), rows};
}

// The text grows word by word until its byte count reaches target, so it can overshoot by the last
// word. The letters outside ASCII take two bytes each. With minLength 0, target can be 0, which
// gives an empty string.
std::string words(Sequence& seq, int minLength, int maxLength) {
    static const char* const kWords[] = {
        "Hauptbahnhof", "Markt", "Straße", "Müller",     "Görlitzer", "Allee",     "Brücke",
        "Süd",          "Nord",  "Platz",  "Schloß",     "Königstor", "Rathaus",   "Weg",
        "über",         "Fähre", "Ost",    "Kirchgasse", "Grüner",    "Bürgerpark"};
    // maxLength must not be below minLength; otherwise below() gets 0 or less.
    const int target = minLength + seq.below(maxLength - minLength + 1);
    std::string s;
    while (int(s.size()) < target) {
        if (!s.empty()) {
            // The separator is chosen as follows: roll 0 is a backslash, 1 a quote, 2 a line
            // break, 3 to 5 a comma and a space, and anything else a space. This puts the
            // characters that need escaping into about one gap in 40 each.
            const int roll = seq.below(40);
            s += roll == 0 ? "\\" : roll == 1 ? "\"" : roll == 2 ? "\n" : roll < 6 ? ", " : " ";
        }
        s += kWords[seq.below(int(std::size(kWords)))];
    }
    return s;
}

// A table of names and remarks: mostly text, with escapes, commas inside strings and letters
// outside ASCII.
Input makeTextTable() {
    TwinWriter out({"ID", "LineID", "Station", "Street", "Remark", "Position", "Comment"});
    Sequence seq(0xabcdef98);
    int rows = 0;
    while (out.size() < kTargetBytes) {
        ++rows;
        out.beginRow();
        out.integer(rows);
        out.integer(1 + seq.below(40));
        out.text(words(seq, 8, 40));
        out.text(words(seq, 10, 50));
        // About one Remark in ten is empty instead of text.
        if (seq.below(10) == 0)
            out.null();
        else
            out.text(words(seq, 20, 120));
        out.integer(seq.below(200));
        out.text(words(seq, 0, 80));
        out.endRow();
    }
    return Input{out.ptf(), out.json(), rows};
}

// The input is generated on first use and shared afterwards. main calls this before any benchmark
// runs, so generation time falls outside the timings.
const Input& timetable() {
    static const Input input = makeTimetable();
    return input;
}
const Input& textTable() {
    static const Input input = makeTextTable();
    return input;
}

// Each iteration builds a new Table from the bytes in memory, so no disk access is timed.
void loadIntoTable(benchmark::State& state, const Input& input) {
    for (auto _ : state) {
        Table table(QStringLiteral("bench"));
        if (!loadPtfBytesAsTable(input.ptf, table)) {
            state.SkipWithError("the generated table file did not load");
            return;
        }
        // The record count is checked only after open(). It must match the number of data rows the
        // generator wrote.
        table.open();
        if (table.recordCount() != input.rows) {
            state.SkipWithError("wrong row count");
            return;
        }
        benchmark::DoNotOptimize(table);
    }
    // Setting the byte count makes the library report a bytes_per_second counter, which
    // RatioReporter collects.
    state.SetBytesProcessed(state.iterations() * input.ptf.size());
}

void loadFileIntoTable(benchmark::State& state, const Input& input) {
    // The temporary folder and its file last until this function returns. They are written once,
    // before the timed loop.
    QTemporaryDir dir;
    const QString path = QDir(dir.path()).filePath(QStringLiteral("bench.ptf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(input.ptf) != input.ptf.size()) {
        state.SkipWithError("cannot write the temporary file");
        return;
    }
    file.close();
    for (auto _ : state) {
        Table table(QStringLiteral("bench"));
        // Each iteration reads the file again from the path, so file reading is part of the time.
        // Unlike loadIntoTable, the row count is not checked here.
        if (!LoadPtfAsTable(path, table)) {
            state.SkipWithError("the generated table file did not load");
            return;
        }
        benchmark::DoNotOptimize(table);
    }
    state.SetBytesProcessed(state.iterations() * input.ptf.size());
}

void parseJson(benchmark::State& state, const Input& input) {
    for (auto _ : state) {
        rapidjson::Document document;
        document.Parse(input.json.data(), input.json.size());
        // The array must hold the header row plus one entry per data row.
        if (document.HasParseError() || !document.IsArray() ||
            document.Size() != rapidjson::SizeType(input.rows + 1)) {
            state.SkipWithError("the generated JSON did not parse");
            return;
        }
        benchmark::DoNotOptimize(document);
    }
    // Throughput here counts the JSON bytes. Those differ from the table file bytes, so each side
    // is measured over its own input.
    state.SetBytesProcessed(state.iterations() * qsizetype(input.json.size()));
}

void BM_Timetable_PtfIntoTable(benchmark::State& state) {
    loadIntoTable(state, timetable());
}
void BM_Timetable_PtfFileIntoTable(benchmark::State& state) {
    loadFileIntoTable(state, timetable());
}
void BM_Timetable_RapidJson(benchmark::State& state) {
    parseJson(state, timetable());
}
void BM_TextTable_PtfIntoTable(benchmark::State& state) {
    loadIntoTable(state, textTable());
}
void BM_TextTable_PtfFileIntoTable(benchmark::State& state) {
    loadFileIntoTable(state, textTable());
}
void BM_TextTable_RapidJson(benchmark::State& state) {
    parseJson(state, textTable());
}

BENCHMARK(BM_Timetable_PtfIntoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timetable_PtfFileIntoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Timetable_RapidJson)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTable_PtfIntoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTable_PtfFileIntoTable)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TextTable_RapidJson)->Unit(benchmark::kMillisecond);

// Prints as usual and keeps each run's throughput for the closing ratios.
class RatioReporter : public benchmark::ConsoleReporter {
public:
    // With repetitions, the aggregate runs arrive under their own names, such as a name ending in
    // "_median". Runs that failed, or that carry no byte counter, are left out. A later run with
    // the same name overwrites an earlier one.
    void ReportRuns(const std::vector<Run>& runs) override {
        for (const Run& run : runs) {
            const auto it = run.counters.find("bytes_per_second");
            if (!run.error_occurred && it != run.counters.end())
                bytesPerSecond[run.benchmark_name()] = it->second.value;
        }
        ConsoleReporter::ReportRuns(runs);
    }
    std::map<std::string, double> bytesPerSecond;
};

void printRatio(const RatioReporter& reporter, const char* input, const char* ours,
                const char* theirs) {
    // With --benchmark_repetitions the median stands for each side.
    auto pick = [&](const std::string& name) {
        const auto median = reporter.bytesPerSecond.find(name + "_median");
        return median != reporter.bytesPerSecond.end() ? median
                                                       : reporter.bytesPerSecond.find(name);
    };
    const auto a = pick(ours);
    const auto b = pick(theirs);
    // Nothing is printed for a pair when either side did not run, failed, or was filtered out.
    if (a == reporter.bytesPerSecond.end() || b == reporter.bytesPerSecond.end())
        return;
    const double mb = 1024.0 * 1024.0;
    // The ratio is ours divided by RapidJSON, so a value above 1.00 means the table loader reached
    // more bytes per second. The figures are in units of 1024 * 1024 bytes.
    std::printf("%-10s %-34s %8.1f MB/s   RapidJSON %8.1f MB/s   ratio %.2f\n", input, ours,
                a->second / mb, b->second / mb, a->second / b->second);
}

// Writes the generated inputs into `folder`, for profiling the loader outside the benchmark.
bool writeInputs(const QString& folder) {
    // The folder must already exist, because QFile does not create folders. Each input is written
    // as a .ptf file and a .json file.
    const QDir dir(folder);
    const std::pair<const char*, const Input*> files[] = {{"timetable", &timetable()},
                                                          {"text", &textTable()}};
    for (const auto& [name, input] : files) {
        QFile ptf(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".ptf")));
        QFile json(dir.filePath(QString::fromLatin1(name) + QStringLiteral(".json")));
        // The first failed open or short write stops the loop and returns false, so the files
        // written before it stay in place.
        if (!ptf.open(QIODevice::WriteOnly) || ptf.write(input->ptf) != input->ptf.size() ||
            !json.open(QIODevice::WriteOnly) ||
            json.write(input->json.data(), qint64(input->json.size())) !=
                qint64(input->json.size()))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    // Initialize removes the flags the benchmark library recognises from argv. The argc == 3 check
    // therefore sees only the remaining arguments.
    benchmark::Initialize(&argc, argv);
    if (argc == 3 && std::string(argv[1]) == "--write_inputs") {
        if (!writeInputs(QString::fromLocal8Bit(argv[2]))) {
            std::fprintf(stderr, "cannot write the inputs into %s\n", argv[2]);
            return 1;
        }
        return 0;
    }
    // Any argument still left at this point is reported as unknown, and the program exits with 1.
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    // Both inputs are generated here, before the runs start.
    std::printf("timetable input: %.1f MB table file, %.1f MB JSON, %d rows\n",
                double(timetable().ptf.size()) / 1048576.0,
                double(timetable().json.size()) / 1048576.0, timetable().rows);
    std::printf("text input:      %.1f MB table file, %.1f MB JSON, %d rows\n",
                double(textTable().ptf.size()) / 1048576.0,
                double(textTable().json.size()) / 1048576.0, textTable().rows);
    RatioReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    std::printf("\nours / RapidJSON (throughput over each side's own input):\n");
    // The ratios are printed after all runs, using the throughputs the reporter kept.
    printRatio(reporter, "timetable", "BM_Timetable_PtfIntoTable", "BM_Timetable_RapidJson");
    printRatio(reporter, "timetable", "BM_Timetable_PtfFileIntoTable", "BM_Timetable_RapidJson");
    printRatio(reporter, "text", "BM_TextTable_PtfIntoTable", "BM_TextTable_RapidJson");
    printRatio(reporter, "text", "BM_TextTable_PtfFileIntoTable", "BM_TextTable_RapidJson");
    benchmark::Shutdown();
    return 0;
}
