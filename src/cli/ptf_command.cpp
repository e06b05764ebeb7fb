#include "commands.h"

#include "store/ptf_parser.h"

#include <QFile>
#include <QTextStream>

namespace ruvitrax::cli {

namespace {

QString describeColumn(const PtfColumn& column) {
    if (column.type == FieldType::Text)
        return QStringLiteral("%1 text(%2)").arg(column.name).arg(column.size + 16);
    return QStringLiteral("%1 %2").arg(column.name, fieldTypeName(column.type));
}

} // namespace

int runPtfCommand(const QStringList& args, std::FILE* out) {
    if (args.isEmpty()) {
        std::fprintf(stderr, "usage: ruvitrax ptf FILE...\n");
        return 2;
    }
    int exitCode = 0;
    for (const QString& path : args) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            std::fprintf(out, "%s: cannot be read: %s\n", qPrintable(path),
                         qPrintable(file.errorString()));
            exitCode = 1;
            continue;
        }
        PtfDocument doc;
        if (!parsePtfBytes(file.readAll(), doc)) {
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
