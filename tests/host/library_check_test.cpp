/*
 * Writes altered copies of the real application library to a temporary directory and looks for a
 * phrase of the expected problem in the text checkLibraryFile() returns. An empty text means the
 * file is accepted. The same path is rewritten for each case, so the cases differ only in their
 * bytes.
 */
#include "host/library_check.h"

#include "tests/support/test_env.h"

#include <QDir>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <elf.h>
#include <cstring>

// The checks that keep the loader from mapping a file it would crash on.
TEST(HostLibraryCheck, RefusesWhatTheLoaderCannotMapSafely) {
    const QByteArray real = korvi::test::readAll(QStringLiteral(KORVI_PROGRAM_DIR "/data/libapp.so"));
    // Stops here on a tiny or empty file, before the header copy and the edits below reach past
    // its end.
    ASSERT_GT(real.size(), 100000);
    Elf64_Ehdr header;
    std::memcpy(&header, real.constData(), sizeof header);
    QByteArray wideHeaders = real;
    // Eight bytes remain after this offset, too few for one 64-bit program header of 56 bytes.
    reinterpret_cast<Elf64_Ehdr*>(wideHeaders.data())->e_phoff = quint64(real.size() - 8);
    QByteArray sectionsOff = real;
    // An offset equal to the size is already one past the last byte.
    reinterpret_cast<Elf64_Ehdr*>(sectionsOff.data())->e_shoff = quint64(real.size());
    QByteArray thirtyTwo = real;
    thirtyTwo[EI_CLASS] = ELFCLASS32;

    struct Case {
        const char* name;
        QByteArray bytes;
        const char* problem;  // empty: accepted
    } cases[] = {
        {"the real library", real, ""},
        {"cut in half", real.left(real.size() / 2), "cut short"},
        {"cut just before the end", real.left(real.size() - 1), "cut short"},
        {"only its ELF header", real.left(sizeof header), "cut short"},
        {"program headers past the end", wideHeaders, "program headers"},
        {"section headers past the end", sectionsOff, "section headers"},
        {"a 32-bit library", thirtyTwo, "64-bit"},
        {"empty", QByteArray(), "too short"},
        {"text", QByteArray(100, 'a'), "not an ELF"},
    };
    QTemporaryDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath("libapp.so");
        korvi::test::writeAll(path, c.bytes);
        const QString problem = korvi::host::checkLibraryFile(path);
        if (*c.problem) {
            EXPECT_TRUE(problem.contains(QLatin1String(c.problem))) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        }
    }
    EXPECT_TRUE(korvi::host::checkLibraryFile(dir.filePath("missing.so")).contains("does not exist"));
    // A directory does exist, so it needs another answer than the missing path.
    QDir(dir.path()).mkdir("folder.so");
    EXPECT_TRUE(korvi::host::checkLibraryFile(dir.filePath("folder.so")).contains("not a regular file"));
}
