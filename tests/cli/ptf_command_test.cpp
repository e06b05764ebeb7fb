#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

namespace {

struct CliRun {
    int exitCode = -1;
    QString out;
};

CliRun runCli(const QStringList& args) {
    QProcess p;
    p.start(RUVITRAX_CLI, args);
    p.waitForFinished(60000);
    return CliRun{p.exitCode(), QString::fromUtf8(p.readAllStandardOutput())};
}

void write(const QString& path, const QByteArray& bytes) {
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

TEST(CliPtf, PrintsColumnsAndRowsOrTheRejectionReason) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath("good.ptf");
    const QString bad = QDir(dir.path()).filePath("bad.ptf");
    write(good,
          "\xEF\xBB\xBFporTables[porTables.length] = new Array(\r\n"
          "\"ID\",\"Station\",\"Flag\",\r\n1,\"Markt\",true,\r\n2,\"Am Bahnhof\",null,\r\n3);\r\n");
    write(bad, "new Array(\"A\",abc,1);");

    const CliRun ok = runCli({"ptf", good});
    EXPECT_EQ(ok.exitCode, 0);
    EXPECT_EQ(ok.out, good + ": 2 rows\n  ID float\n  Station text(26)\n  Flag boolean\n");

    const CliRun both = runCli({"ptf", good, bad});
    EXPECT_EQ(both.exitCode, 1);
    EXPECT_TRUE(both.out.contains(bad + ": rejected, reason 5 ("));
    EXPECT_TRUE(both.out.contains(": abc)"));

    const CliRun missing = runCli({"ptf", QDir(dir.path()).filePath("none.ptf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("cannot be read"));

    EXPECT_EQ(runCli({"ptf"}).exitCode, 2);
    EXPECT_EQ(runCli({"frobnicate"}).exitCode, 2);
}
