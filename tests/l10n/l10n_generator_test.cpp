/*
 * Runs the string table generator as a separate process on small texts files written to a
 * temporary directory, then judges it by exit code and error output. Malformed input must end in a
 * non-zero code with a message that names the fault; well-formed input must end in zero and leave
 * a header behind.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

// The string table generator stops the build on malformed texts files.
namespace {

struct GeneratorRun {
    int exitCode;
    QString errors;
};

// Writes the files as texts0.json, texts1.json and so on, and passes the output directory first,
// then the files in list order. Giving the same content twice therefore makes two files that
// define the same key.
GeneratorRun runGenerator(const QTemporaryDir& dir, const QList<QByteArray>& files) {
    QStringList args{dir.filePath(QStringLiteral("out"))};
    for (int i = 0; i < files.size(); ++i) {
        const QString path = dir.filePath(QStringLiteral("texts%1.json").arg(i));
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        // The file is flushed and closed when `f` goes out of scope at the end of each round, so
        // the generator finds complete files.
        f.write(files[i]);
        args << path;
    }
    QProcess p;
    p.start(QStringLiteral(KORVI_PROGRAM_DIR "/../tools/korvi_s_table_gen"), args);
    EXPECT_TRUE(p.waitForFinished(30000));
    return {p.exitCode(), QString::fromUtf8(p.readAllStandardError())};
}

const QByteArray kGood = R"({"ok": {"ar": "a", "bn": "b", "en": "e", "tr": "t", "ur": "u"}})";

TEST(L10nGenerator, RejectsMalformedTexts) {
    struct Case {
        const char* name;
        QList<QByteArray> files;
        // A part of the expected error output, not the whole of it.
        const char* message;
    };
    const Case cases[] = {
        {"key defined twice", {kGood, kGood}, "already defined"},
        {"language missing", {R"({"k": {"ar": "a", "bn": "b", "en": "e", "tr": "t"}})"}, "missing text for \"ur\""},
        {"unknown placeholder",
         {R"({"k": {"params": ["n:int"], "ar": "{n}", "bn": "{n}", "en": "{m}", "tr": "{n}", "ur": "{n}"}})"},
         "names no parameter"},
        {"alias of nothing", {R"({"k": {"sameAs": "nothing"}})"}, "unknown key"},
        {"not lowerCamelCase", {R"({"Key": {"ar": "a", "bn": "b", "en": "e", "tr": "t", "ur": "u"}})"}, "lowerCamelCase"},
        {"bad parameter type", {R"({"k": {"params": ["n:long"], "ar": "", "bn": "", "en": "", "tr": "", "ur": ""}})"}, "unknown type"},
        {"not JSON", {"{"}, "not valid JSON"},
        {"plural forms without a count",
         {R"({"k": {"params": ["n:int"], "ar": "a", "bn": "b", "en": {"one": "{n}", "other": "{n}s"}, "tr": "t", "ur": "u"}})"},
         "need the parameter \"count:int\""},
        {"plural forms without other",
         {R"({"k": {"params": ["count:int"], "ar": "a", "bn": "b", "en": {"one": "{count}"}, "tr": "t", "ur": "u"}})"},
         "need \"other\""},
        {"unknown plural form",
         {R"({"k": {"params": ["count:int"], "ar": "a", "bn": "b", "en": {"single": "x", "other": "y"}, "tr": "t", "ur": "u"}})"},
         "unknown plural form \"single\""},
        {"placeholder in a plural form",
         {R"({"k": {"params": ["count:int"], "ar": "a", "bn": "b", "en": {"one": "{m}", "other": "y"}, "tr": "t", "ur": "u"}})"},
         "names no parameter"},
    };
    for (const Case& c : cases) {
        // A new directory for each case keeps one case's files and output out of the next.
        QTemporaryDir dir;
        const GeneratorRun run = runGenerator(dir, c.files);
        EXPECT_NE(run.exitCode, 0) << c.name;
        EXPECT_TRUE(run.errors.contains(QString::fromUtf8(c.message))) << c.name << ": " << run.errors.toStdString();
    }
}

TEST(L10nGenerator, AcceptsWellFormedTexts) {
    QTemporaryDir dir;
    // Shows what is allowed: a language may leave out a declared parameter, an alias may name a
    // key from another file, and a counted key may have plural forms in one language and a single
    // text in another.
    const GeneratorRun run = runGenerator(
        dir, {kGood, R"({"msg": {"params": ["n:int", "who"], "ar": "{who} {n}", "bn": "{n}{who}", "en": "{n} {who}",
                         "tr": "{who}", "ur": "{n}"}, "alias": {"sameAs": "ok"},
                         "counted": {"params": ["count:int"], "ar": {"two": "x", "other": "{count} y"}, "bn": "{count}",
                         "en": {"one": "{count} a", "other": "{count} as"}, "tr": "{count}", "ur": "{count}"}})"});
    EXPECT_EQ(run.exitCode, 0) << run.errors.toStdString();
    // The test never creates "out", so the generator has to do that itself.
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("out/s.h"))));
}

}  // namespace
