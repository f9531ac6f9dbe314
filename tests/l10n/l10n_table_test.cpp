/*
 * Checks the generated string table as compiled into the program. Some tests walk through all keys
 * and languages looking for empty texts, leftover placeholders and untranslated sentences; others
 * pin exact wording for typed accessors, plural forms and lookup by name. The rest cover how a
 * locale code finds its table and what is known about each language's script. Texts are reached by
 * accessor, by key name or by index, and these ways are tested side by side.
 */
#include "korvi_shared/l10n/lookup_s.h"
#include "korvi_shared/l10n/s_table.h"

#include <gtest/gtest.h>

#include <QRegularExpression>

namespace korvi {
namespace {

std::string str(const QString& s) { return s.toStdString(); }

// Covers every key of the generated table, whichever texts file defines it.
TEST(L10nTable, EveryKeyAnswersInEveryLanguageAndInsertsEachParameter) {
    // Matches a placeholder that was not filled in, such as {count}. The markers inserted below
    // contain no braces, so a match can only come from the template.
    static const QRegularExpression leftover(QStringLiteral("\\{[a-z][A-Za-z0-9]*\\}"));
    ASSERT_FALSE(sKeys().isEmpty());
    for (SLanguage language : kSupportedLanguages) {
        const S table(language);
        for (const SKeyInfo& info : sKeys()) {
            QStringList markers;
            // Gives each parameter a marker of its own from name and position, for example <who#1>
            // for a second parameter called who, so a missing one can be named in the failure.
            for (int i = 0; i < info.params.size(); ++i) markers << QStringLiteral("<%1#%2>").arg(info.params[i]).arg(i);
            const auto text = table.textOf(info.key, markers);
            // Ends the test here, since the text is dereferenced in the checks that follow.
            ASSERT_TRUE(text.has_value()) << str(info.key);
            EXPECT_FALSE(text->trimmed().isEmpty()) << str(info.key) << " in " << str(languageCode(language));
            for (const QString& marker : markers)
                EXPECT_TRUE(text->contains(marker)) << str(info.key) << " in " << str(languageCode(language))
                                                    << " leaves out " << str(marker);
            EXPECT_FALSE(text->contains(leftover)) << str(info.key) << " keeps a placeholder: " << str(*text);
        }
    }
}

// A key left in English, or left out, shows English to a user who chose another language.
TEST(L10nTable, EveryKeyHasItsOwnTextInEveryLanguage) {
    // Two or more words of Latin letters (placeholders aside) make a sentence to translate.
    static const QRegularExpression placeholder(QStringLiteral("\\{[A-Za-z0-9]+\\}"));
    // Single letters do not count as words, so a unit or a lone symbol does not turn a short label
    // into a sentence.
    static const QRegularExpression word(QStringLiteral("[A-Za-z]{2,}"));
    // Faults are gathered and reported together at the end, so one run lists all the texts that
    // need work.
    QStringList faults;
    for (int index = 0; index < detail::kSEntryCount; ++index) {
        const QString english = sText(SLanguage::English, index);
        QString bare = english;
        // Placeholder names are Latin letters too. In "{count} items" they would make two words;
        // without them one is left, and the text is not held to be a sentence.
        bare.remove(placeholder);
        int words = 0;
        // The loop header does the counting: each match moves the iterator on and adds one.
        for (auto it = word.globalMatch(bare); it.hasNext(); it.next()) ++words;
        const bool sentence = words >= 2;
        for (SLanguage language : kSupportedLanguages) {
            const QString text = sText(language, index);
            const QString where = QString::fromLatin1(detail::kSEntries[index].key) + QLatin1Char('/') + languageCode(language);
            // One-word texts may equal the English, as names and abbreviations often do. Only a
            // sentence that reads the same in another language is a fault.
            if (text.trimmed().isEmpty()) faults << where + QStringLiteral(": empty");
            else if (language != SLanguage::English && sentence && text == english) faults << where + QStringLiteral(": English");
        }
    }
    EXPECT_TRUE(faults.isEmpty()) << faults.join(QLatin1Char('\n')).toStdString();
}

TEST(L10nTable, TypedAccessorsFormatTheirArguments) {
    struct Case {
        QString actual;
        QString expected;
    };
    // Arguments are passed in the same order for each language, while the text may place them
    // differently: Turkish puts the total 30 before the range 13–24. The accessor delete_ has an
    // underscore because `delete` is a C++ keyword.
    const Case cases[] = {
        {S(SLanguage::English).showingEntries(13, 24, 30), QStringLiteral("Showing 13\u201324 of 30")},
        {S(SLanguage::Turkish).showingEntries(13, 24, 30), QStringLiteral("30 kayıttan 13\u201324 arası")},
        {S(SLanguage::English).showingEntries(0, 0, 0), QStringLiteral("Showing 0\u20130 of 0")},
        // Plain ASCII digits, minus sign kept, no grouping, in a right-to-left language too.
        {S(SLanguage::Arabic).rowProgress(1234567, 2000000), QStringLiteral("1234567 / 2000000")},
        {S(SLanguage::English).stockRestoredCount(-12), QStringLiteral("Restored stock for -12 items")},
        // A text argument is inserted as given, even when it looks like a placeholder.
        {S(SLanguage::English).itemBarcodeError(QStringLiteral("{barcode}")),
         QStringLiteral("Item not found for barcode: {barcode}")},
        {S(SLanguage::English).create(S(SLanguage::English).creditNote()), QStringLiteral("Create Credit note")},
        {S(SLanguage::English).delete_(), QStringLiteral("Delete")},
        {S(SLanguage::Urdu).syncOfflineLabel(), S(SLanguage::Urdu).syncOfflineTitle()},
        {S(SLanguage::Bengali).syncDegradedLabel(), S(SLanguage::Bengali).syncDegradedTitle()},
    };
    for (const Case& c : cases) EXPECT_EQ(str(c.actual), str(c.expected));
}

// A count takes the noun's form that its language's plural rules call for.
TEST(L10nTable, CountedTextsTakeThePluralFormOfTheirCount) {
    struct Case {
        SLanguage language;
        int count;
        const char* expected;
    };
    // Arabic has the most forms here. One and two have words of their own without a digit, 3 to 10
    // take the plural, 11 takes the singular again. Beyond a hundred the last two digits decide:
    // 103 behaves like 3, while 100 takes the same form as 11. English uses the plural for 0.
    const Case invoices[] = {
        {SLanguage::English, 1, "1 invoice"},
        {SLanguage::English, 2, "2 invoices"},
        {SLanguage::English, 0, "0 invoices"},
        {SLanguage::Arabic, 1, "فاتورة واحدة"},
        {SLanguage::Arabic, 2, "فاتورتان"},
        {SLanguage::Arabic, 3, "3 فواتير"},
        {SLanguage::Arabic, 10, "10 فواتير"},
        {SLanguage::Arabic, 11, "11 فاتورة"},
        {SLanguage::Arabic, 103, "103 فواتير"},
        {SLanguage::Arabic, 100, "100 فاتورة"},
        {SLanguage::Urdu, 1, "1 انوائس"},
        {SLanguage::Urdu, 5, "5 انوائسز"},
        {SLanguage::Turkish, 5, "5 fatura"},
        {SLanguage::Bengali, 1, "1টি চালান"},
    };
    // This loop goes through the typed accessor with a number; the next one asks by key name with
    // the count as text. Both have to pick the same kind of form.
    for (const Case& c : invoices)
        EXPECT_EQ(str(S(c.language).invA4InvoiceCount(c.count)), c.expected) << str(languageCode(c.language)) << " " << c.count;
    // Every counted text, in every language it changes form in.
    struct Counted {
        const char* key;
        SLanguage language;
        int count;
        const char* expected;
    };
    // Each row names a key by string, so a renamed key fails here at run time and not at compile
    // time.
    const Counted counted[] = {
        {"categoriesSelectedCount", SLanguage::English, 1, "1 category selected"},
        {"categoriesSelectedCount", SLanguage::English, 4, "4 categories selected"},
        {"categoriesSelectedCount", SLanguage::Arabic, 2, "فئتان مختارتان"},
        {"variationsCount", SLanguage::English, 1, "1 variation"},
        {"variationsCount", SLanguage::Arabic, 3, "3 تنوعات"},
        {"variationsCount", SLanguage::Bengali, 3, "3 বৈচিত্র্য"},
        {"variationsCount", SLanguage::Turkish, 3, "3 varyasyon"},
        {"variationsCount", SLanguage::Urdu, 3, "3 تغیرات"},
        {"stocktakePosted", SLanguage::English, 1, "Stocktake posted: 1 adjustment"},
        {"stocktakePosted", SLanguage::English, 5, "Stocktake posted: 5 adjustments"},
        {"stocktakePosted", SLanguage::Arabic, 5, "تم ترحيل الجرد: 5 تعديلات"},
        {"stocktakePosted", SLanguage::Arabic, 12, "تم ترحيل الجرد: 12 تعديل"},
        {"stocktakePosted", SLanguage::Urdu, 1, "گنتی ترحیل ہو گئی: 1 تبدیلی"},
        {"movedDuringCountWarning", SLanguage::English, 1, "1 item changed after it was counted — recount it before posting."},
        {"movedDuringCountWarning", SLanguage::Arabic, 2, "صنفان تغيّرت كميتهما بعد جردهما — يُنصح بإعادة جردهما قبل الترحيل."},
        {"itemFormErrorCount", SLanguage::English, 1, "1 error needs review"},
        {"itemFormErrorCount", SLanguage::Arabic, 4, "توجد 4 أخطاء تحتاج إلى المراجعة"},
        {"stockNeedsPhysicalCount", SLanguage::English, 1, "1 item needs a physical count"},
        {"categoryInUseCannotDelete", SLanguage::English, 1, "This category holds 1 item and cannot be deleted"},
        {"categoryInUseCannotDelete", SLanguage::Arabic, 1, "هذا التصنيف يحتوي على صنف واحد ولا يمكن حذفه"},
    };
    // A missing key or a wrong argument count gives an empty optional, which fails the comparison
    // instead of crashing.
    for (const Counted& c : counted)
        EXPECT_EQ(S(c.language).textOf(QString::fromLatin1(c.key), {QString::number(c.count)}), QString::fromUtf8(c.expected))
            << c.key << " " << str(languageCode(c.language)) << " " << c.count;
    const S en(SLanguage::English);
    // By name, as the logic layer asks, with the count given as text.
    EXPECT_EQ(en.textOf(u"costAndMaterials", {QStringLiteral("12.50"), QStringLiteral("2")}),
              QStringLiteral("Cost: 12.50 · 2 materials"));
    // The same cost with a count of 1 changes "materials" to "material", which shows that the form
    // follows the second argument and not the first.
    EXPECT_EQ(en.textOf(u"costAndMaterials", {QStringLiteral("12.50"), QStringLiteral("1")}),
              QStringLiteral("Cost: 12.50 · 1 material"));
    EXPECT_EQ(S(SLanguage::Arabic).textOf(u"costAndMaterials", {QStringLiteral("12.50"), QStringLiteral("3")}),
              QStringLiteral("التكلفة: 12.50 · 3 مواد"));
}

TEST(L10nTable, MultiLineMessagesKeepTheirLineCountInEveryLanguage) {
    for (SLanguage language : kSupportedLanguages) {
        const S s(language);
        // Line breaks are counted, not lines: 3 breaks make four lines. The arguments contain
        // none, so each break comes from the template.
        EXPECT_EQ(s.customerCreditLimitExceededDetails("A", "1", "2", "3").count(QLatin1Char('\n')), 3);
        EXPECT_EQ(s.lowStockAlertMessage("A", "1.00", "5").count(QLatin1Char('\n')), 2);
        EXPECT_EQ(s.deviceRecoveryCompleted().count(QLatin1Char('\n')), 1);
    }
}

TEST(L10nTable, LookupByNameRejectsUnknownKeysAndWrongArgumentCounts) {
    const S en(SLanguage::English);
    EXPECT_FALSE(en.textOf(u"noSuchKey").has_value());
    // This key takes one argument. Too few are refused here, and too many in the next check,
    // rather than giving a text with a gap.
    EXPECT_FALSE(en.textOf(u"itemQtyError").has_value());
    EXPECT_FALSE(en.textOf(u"cancel", {QStringLiteral("x")}).has_value());
    EXPECT_EQ(en.textOf(u"itemQtyError", {QStringLiteral("Tea")}), QStringLiteral("Tea quantity must be greater than zero"));
}

TEST(L10nTable, LookupSServesTheLanguageOfTheLocale) {
    struct Case {
        const char* locale;
        SLanguage language;
    };
    // The region may follow a hyphen or an underscore and does not affect the result.
    const Case cases[] = {{"en", SLanguage::English}, {"en_US", SLanguage::English}, {"en-GB", SLanguage::English},
                          {"ar", SLanguage::Arabic},  {"ar_SA", SLanguage::Arabic},  {"bn_BD", SLanguage::Bengali},
                          {"tr", SLanguage::Turkish}, {"ur_PK", SLanguage::Urdu}};
    for (const Case& c : cases) {
        // The free function and the delegate must agree on the language for each locale, and
        // locale() answers with the bare language code: en_US gives "en".
        const S s = lookupS(QString::fromLatin1(c.locale));
        EXPECT_EQ(s.tableLanguage(), c.language) << c.locale;
        EXPECT_EQ(s.locale(), languageCode(c.language)) << c.locale;
        EXPECT_TRUE(SDelegate::isSupported(QString::fromLatin1(c.locale))) << c.locale;
        EXPECT_EQ(SDelegate::load(QString::fromLatin1(c.locale)).tableLanguage(), c.language);
    }
    EXPECT_FALSE(SDelegate::shouldReload(SDelegate()));
}

TEST(L10nTable, LookupSRejectsOtherLanguagesNamingTheLocale) {
    // Codes are matched exactly: capitals are refused, and "english" is not cut down to its first
    // two letters.
    for (const char* locale : {"fr", "fr_FR", "", "EN", "english", "de-AT"}) {
        EXPECT_FALSE(SDelegate::isSupported(QString::fromLatin1(locale))) << locale;
        try {
            lookupS(QString::fromLatin1(locale));
            // Reached only when no exception was thrown.
            ADD_FAILURE() << "no error for " << locale;
        } catch (const UnsupportedLocaleError& e) {
            const std::string message = e.what();
            // Searching backwards from position 0 can match at the very start only, so this tests
            // for a prefix.
            EXPECT_EQ(message.rfind("S.delegate failed to load unsupported locale ", 0), 0u) << message;
            // The message quotes the locale as it was passed, region included: "fr_FR", not "fr".
            EXPECT_NE(message.find("\"" + std::string(locale) + "\""), std::string::npos) << message;
        }
    }
}

TEST(L10nTable, DirectionFollowsTheLanguage) {
    EXPECT_TRUE(isRightToLeft(SLanguage::Arabic));
    EXPECT_TRUE(isRightToLeft(SLanguage::Urdu));
    EXPECT_FALSE(isRightToLeft(SLanguage::English));
    EXPECT_FALSE(isRightToLeft(SLanguage::Bengali));
    EXPECT_FALSE(isRightToLeft(SLanguage::Turkish));
}

TEST(L10nTable, OnlyScriptsWithSeparateLettersAreLetterSpaced) {
    // Extra space between letters would pull connected writing apart. Bengali is on this list
    // although it runs left to right, so the writing direction cannot be used in place of this
    // question.
    for (SLanguage joined : {SLanguage::Arabic, SLanguage::Urdu, SLanguage::Bengali}) EXPECT_TRUE(hasJoinedScript(joined));
    for (SLanguage separate : {SLanguage::English, SLanguage::Turkish}) EXPECT_FALSE(hasJoinedScript(separate));
}

}  // namespace
}  // namespace korvi
