/*
 * Runs the program's ptf command through runRuvitrax and checks what it prints and its exit code.
 * A file that reads gives its row count and one line per column with its type, and a file that is
 * rejected gives a reason number and the offending token. A file that cannot be read gives "cannot
 * be read". Exit code 0 means every file read, 1 means any file failed, and 2 means a usage error.
 * The second test makes sure unreadable kinds of file and oversized files are refused with a
 * reason before any reading.
 */
#include "cli_test_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

using namespace ruvitrax::test;

TEST(CliPtf, PrintsColumnsAndRowsOrTheRejectionReason) {
    QTemporaryDir dir;
    const QString good = QDir(dir.path()).filePath("good.ptf");
    const QString bad = QDir(dir.path()).filePath("bad.ptf");
    writeFile(
        good,
        "\xEF\xBB\xBFporTables[porTables.length] = new Array(\r\n"
        "\"ID\",\"Station\",\"Flag\",\r\n1,\"Markt\",true,\r\n2,\"Am Bahnhof\",null,\r\n3);\r\n");
    writeFile(bad, "new Array(\"A\",abc,1);");

    const CliResult ok = runRuvitrax({"ptf", good});
    EXPECT_EQ(ok.exitCode, 0);
    // The good file has two data rows under its header. ID is typed float, Station text(26) and
    // Flag boolean, so the null in row 2 still leaves Flag boolean.
    EXPECT_EQ(ok.out, good + ": 2 rows\n  ID float\n  Station text(26)\n  Flag boolean\n");

    // One bad file among good ones makes the whole run exit with 1, while the good file is still
    // listed.
    const CliResult both = runRuvitrax({"ptf", good, bad});
    EXPECT_EQ(both.exitCode, 1);
    // Only the reason number and the token "abc" are checked, so the words between them may
    // change.
    EXPECT_TRUE(both.out.contains(bad + ": rejected, reason 5 ("));
    EXPECT_TRUE(both.out.contains(": abc)"));

    const CliResult missing = runRuvitrax({"ptf", QDir(dir.path()).filePath("none.ptf")});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_TRUE(missing.out.contains("cannot be read"));

    // A missing file argument and an unknown command are usage errors, exit code 2, unlike a file
    // that fails (1).
    EXPECT_EQ(runRuvitrax({"ptf"}).exitCode, 2);
    EXPECT_EQ(runRuvitrax({"frobnicate"}).exitCode, 2);
}

TEST(CliPtf, RefusesWhatIsNotARegularFileOrTooLargeInsteadOfReadingForever) {
    QTemporaryDir dir;
    const QString huge = QDir(dir.path()).filePath("huge.ptf");
    {
        QFile file(huge);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_TRUE(file.resize(600LL * 1024 * 1024)); // sparse: no disk space taken
    }
    struct Case {
        QString path;
        const char* reason;
    };
    // /dev/zero never ends and the temporary folder is no file at all. The huge file is 600 MB, 88
    // MB over the 512 MB limit. Each must be refused before reading, or the run would not finish.
    const Case cases[] = {
        {"/dev/zero", "not a regular file"},
        {dir.path(), "not a regular file"},
        {huge, "more than the 512 MB"},
    };
    for (const Case& c : cases) {
        const CliResult run = runRuvitrax({"ptf", c.path});
        EXPECT_EQ(run.exitCode, 1) << c.path.toStdString();
        // Each refusal starts with the path and "not read: ", unlike the "rejected" of a file that
        // was parsed.
        EXPECT_TRUE(run.out.startsWith(c.path + ": not read: ")) << run.out.toStdString();
        EXPECT_TRUE(run.out.contains(c.reason)) << run.out.toStdString();
    }
}
