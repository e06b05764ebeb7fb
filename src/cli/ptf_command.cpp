/*
 * Checks table files without a project. For each path it refuses anything that is not a regular
 * file or is too large, reads the bytes, parses them with parsePtfBytes, and prints either the
 * reason for a rejection or the row count and the inferred columns. Every message, failures
 * included, goes to out. A failing file sets exit code 1, but the remaining files are still
 * checked.
 */
#include "commands.h"

#include "command_line.h"

#include "store/ptf_parser.h"

#include <QFile>
#include <QFileInfo>
#include <QTextStream>

namespace ruvitrax::cli {

namespace {

QString describeColumn(const PtfColumn& column) {
    // Text columns print a size computed from column.size; other types print the type's name.
    if (column.type == FieldType::Text)
        return QStringLiteral("%1 text(%2)").arg(column.name).arg(column.size + 16);
    return QStringLiteral("%1 %2").arg(column.name, fieldTypeName(column.type));
}

// Far beyond any project's table; a larger file is read whole into memory only by mistake.
constexpr qint64 kLargestPtfFile = 512LL * 1024 * 1024;

// Devices, pipes and folders may never end (or never begin): only regular files are read.
bool readable(const QString& path, std::FILE* out) {
    const QFileInfo info(path);
    if (!info.exists())
        return true; // opening says why
    if (!info.isFile()) {
        std::fprintf(out, "%s: not read: it is not a regular file\n", qPrintable(path));
        return false;
    }
    // Example: a file of 600 MB is refused, with its size in bytes and the 512 MB limit, before
    // any byte is read.
    if (info.size() > kLargestPtfFile) {
        std::fprintf(out,
                     "%s: not read: %lld bytes is more than the %lld MB a table file may have\n",
                     qPrintable(path), static_cast<long long>(info.size()),
                     static_cast<long long>(kLargestPtfFile / (1024 * 1024)));
        return false;
    }
    return true;
}

} // namespace

int runPtfCommand(const QStringList& args, std::FILE* out) {
    CommandLine line("ptf", "ptf FILE...",
                     "Checks table files: prints the columns of each with their types and its "
                     "row count,\nor why a file is rejected (exit code 1).");
    line.arguments({QStringLiteral("FILE")}, 1, true);
    if (!line.read(args))
        return line.exitCode();
    int exitCode = 0;
    for (int i = 0; i < line.argumentCount(); ++i) {
        const QString path = line.argument(i);
        if (!readable(path, out)) {
            exitCode = 1;
            continue;
        }
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(out, "%s: cannot be read: %s\n", qPrintable(path),
                         qPrintable(file.errorString()));
            exitCode = 1;
            continue;
        }
        PtfDocument doc;
        if (!parsePtfBytes(file.readAll(), doc)) {
            // The rejection line carries the numeric reason and its description, followed after a
            // colon by the parser's extra error text when there is any.
            QString detail = ptfRejectionText(PtfLastError());
            if (!PtfLastErrorText().isEmpty())
                detail += QStringLiteral(": ") + PtfLastErrorText();
            std::fprintf(out, "%s: rejected, reason %d (%s)\n", qPrintable(path), PtfLastError(),
                         qPrintable(detail));
            exitCode = 1;
            continue;
        }
        std::fprintf(out, "%s: %zu rows\n", qPrintable(path), doc.rowCount());
        for (const PtfColumn& column : inferPtfColumns(doc))
            std::fprintf(out, "  %s\n", qPrintable(describeColumn(column)));
    }
    return exitCode;
}

} // namespace ruvitrax::cli
