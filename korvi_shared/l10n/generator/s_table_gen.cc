// Build-time generator of the string table: reads every texts/*.json file and writes the C++
// table (accessor class `S`, the text data, and the QML-facing `SQml`).
//
// Usage: korvi_s_table_gen <output folder> <texts file>...
//
// Each texts file is one JSON object mapping a lowerCamelCase key to one of:
//   {"ar": "...", "bn": "...", "en": "...", "tr": "...", "ur": "..."}
//       a plain text in the five languages;
//   {"params": ["name", "count:int", "ratio:double"], "ar": "... {name} ...", ...}
//       a parameterised message: parameters are text unless suffixed ":int" or ":double";
//       `{name}` marks where a parameter goes; the parameters keep their declared order in
//       the accessor whatever order the pieces take in a language;
//   {"params": ["count:int"], "en": {"one": "{count} invoice", "other": "{count} invoices"}, ...}
//       a language's text may be a set of plural forms, chosen by the integer parameter
//       `count` under the language's plural rules: "zero", "one", "two", "few", "many" and the
//       required "other", which stands in for any form the language leaves out;
//   {"sameAs": "otherKey"}
//       the same texts (and parameters) as another key.
// A key defined twice, a missing language, an unknown member, a placeholder that names no
// parameter or an alias of an unknown key stops the build with a message naming the file.
// The generator writes its outputs only when their content changes, so that an edit of one
// text does not rebuild more than the table itself.
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

const std::vector<std::string> kLanguages = {"ar", "bn", "en", "tr", "ur"};

// Names the accessor class keeps for itself; a key may not take them.
const std::set<std::string> kReservedMembers = {"tableLanguage", "textOf", "S"};

const std::set<std::string> kCppKeywords = {
    "alignas", "alignof", "and", "and_eq", "asm", "auto", "bitand", "bitor", "bool", "break", "case",
    "catch", "char", "char8_t", "char16_t", "char32_t", "class", "compl", "concept", "const",
    "consteval", "constexpr", "constinit", "const_cast", "continue", "co_await", "co_return",
    "co_yield", "decltype", "default", "delete", "do", "double", "dynamic_cast", "else", "enum",
    "explicit", "export", "extern", "false", "float", "for", "friend", "goto", "if", "inline", "int",
    "long", "mutable", "namespace", "new", "noexcept", "not", "not_eq", "nullptr", "operator", "or",
    "or_eq", "private", "protected", "public", "register", "reinterpret_cast", "requires", "return",
    "short", "signed", "sizeof", "static", "static_assert", "static_cast", "struct", "switch",
    "template", "this", "thread_local", "throw", "true", "try", "typedef", "typeid", "typename",
    "union", "unsigned", "using", "virtual", "void", "volatile", "wchar_t", "while", "xor", "xor_eq",
    "signals", "slots", "emit", "foreach", "forever"};

struct Param {
    std::string name;
    std::string type;  // "text", "int", "double"
};

struct Entry {
    std::string key;
    std::string file;
    std::string sameAs;               // alias target, resolved after reading
    std::vector<Param> params;
    std::vector<std::string> texts;   // in kLanguages order
};

[[noreturn]] void fail(const std::string& file, const std::string& message) {
    std::cerr << "string table: " << file << ": " << message << "\n";
    std::exit(1);
}

// The plural categories in the order the table stores them (s_table.cpp reads the same order).
const std::vector<std::string> kPluralForms = {"zero", "one", "two", "few", "many", "other"};
// A text of plural forms starts with the record separator and keeps them apart with the unit
// separator, an empty form standing for "other".
constexpr char kPluralMark = '\x1E';
constexpr char kPluralSeparator = '\x1F';

std::string cppName(const std::string& key) { return kCppKeywords.count(key) ? key + "_" : key; }

bool isLowerCamel(const std::string& key) {
    if (key.empty() || !(key[0] >= 'a' && key[0] <= 'z')) return false;
    return std::all_of(key.begin(), key.end(), [](char c) {
        return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
    });
}

// The names of the `{name}` placeholders of a template, in order of appearance.
std::vector<std::string> placeholders(const std::string& text) {
    std::vector<std::string> out;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '{') continue;
        const size_t close = text.find('}', i + 1);
        if (close == std::string::npos) break;
        const std::string name = text.substr(i + 1, close - i - 1);
        if (isLowerCamel(name)) out.push_back(name);
        i = close;
    }
    return out;
}

Param parseParam(const std::string& file, const std::string& key, const std::string& spec) {
    Param p;
    const auto colon = spec.find(':');
    p.name = spec.substr(0, colon);
    p.type = colon == std::string::npos ? "text" : spec.substr(colon + 1);
    if (!isLowerCamel(p.name)) fail(file, key + ": bad parameter name \"" + spec + "\"");
    if (p.type != "text" && p.type != "int" && p.type != "double")
        fail(file, key + ": parameter \"" + spec + "\" has an unknown type");
    return p;
}

Entry readEntry(const std::string& file, const std::string& key, const Json& value) {
    Entry e;
    e.key = key;
    e.file = file;
    if (!isLowerCamel(key)) fail(file, "key \"" + key + "\" is not lowerCamelCase");
    if (kReservedMembers.count(key)) fail(file, "key \"" + key + "\" is reserved by the table");
    if (!value.is_object()) fail(file, key + ": expected an object");
    if (value.contains("sameAs")) {
        if (value.size() != 1 || !value["sameAs"].is_string())
            fail(file, key + ": an alias holds only \"sameAs\" with a key name");
        e.sameAs = value["sameAs"].get<std::string>();
        return e;
    }
    for (auto it = value.begin(); it != value.end(); ++it) {
        const std::string& member = it.key();
        if (member == "params") continue;
        if (std::find(kLanguages.begin(), kLanguages.end(), member) == kLanguages.end())
            fail(file, key + ": unknown member \"" + member + "\"");
    }
    if (value.contains("params")) {
        const Json& params = value["params"];
        if (!params.is_array() || params.empty()) fail(file, key + ": \"params\" must be a non-empty list");
        std::set<std::string> seen;
        for (const Json& p : params) {
            if (!p.is_string()) fail(file, key + ": a parameter must be a text");
            e.params.push_back(parseParam(file, key, p.get<std::string>()));
            if (!seen.insert(e.params.back().name).second) fail(file, key + ": parameter named twice");
        }
    }
    for (const std::string& lang : kLanguages) {
        if (!value.contains(lang)) fail(file, key + ": missing text for \"" + lang + "\"");
        std::vector<std::string> forms;
        if (value[lang].is_object()) {
            const bool counted = std::any_of(e.params.begin(), e.params.end(),
                                             [](const Param& p) { return p.name == "count" && p.type == "int"; });
            if (!counted) fail(file, key + " (" + lang + "): plural forms need the parameter \"count:int\"");
            const Json& given = value[lang];
            for (auto it = given.begin(); it != given.end(); ++it) {
                if (std::find(kPluralForms.begin(), kPluralForms.end(), it.key()) == kPluralForms.end())
                    fail(file, key + " (" + lang + "): unknown plural form \"" + it.key() + "\"");
                if (!it.value().is_string() || it.value().get<std::string>().empty())
                    fail(file, key + " (" + lang + "): plural form \"" + it.key() + "\" must be a text");
            }
            if (!given.contains("other")) fail(file, key + " (" + lang + "): plural forms need \"other\"");
            std::string packed(1, kPluralMark);
            for (size_t i = 0; i < kPluralForms.size(); ++i) {
                if (i) packed += kPluralSeparator;
                if (given.contains(kPluralForms[i])) {
                    forms.push_back(given[kPluralForms[i]].get<std::string>());
                    packed += forms.back();
                }
            }
            e.texts.push_back(packed);
        } else if (value[lang].is_string()) {
            e.texts.push_back(value[lang].get<std::string>());
            forms.push_back(e.texts.back());
        } else {
            fail(file, key + ": missing text for \"" + lang + "\"");
        }
        if (e.params.empty()) continue;
        for (const std::string& form : forms) {
            for (const std::string& name : placeholders(form)) {
                const bool declared = std::any_of(e.params.begin(), e.params.end(),
                                                  [&](const Param& p) { return p.name == name; });
                if (!declared) fail(file, key + " (" + lang + "): placeholder {" + name + "} names no parameter");
            }
        }
    }
    return e;
}

// A C++ string literal of UTF-8 text.
std::string literal(const std::string& text) {
    std::string out = "\"";
    for (const char c : text) {
        switch (c) {
        case '\\': out += "\\\\"; break;
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\r': out += "\\r"; break;
        case '\t': out += "\\t"; break;
        case kPluralMark: out += "\\036"; break;  // octal: never runs on into the digits after it
        case kPluralSeparator: out += "\\037"; break;
        default: out += c;
        }
    }
    return out + "\"";
}

std::string cppType(const Param& p) {
    if (p.type == "int") return "int";
    if (p.type == "double") return "double";
    return "const QString&";
}

std::string signature(const Entry& e) {
    std::string out;
    for (size_t i = 0; i < e.params.size(); ++i) {
        if (i) out += ", ";
        out += cppType(e.params[i]) + " " + e.params[i].name;
    }
    return out;
}

std::string argumentList(const Entry& e) {
    std::string out = "{";
    for (size_t i = 0; i < e.params.size(); ++i) {
        if (i) out += ", ";
        out += e.params[i].type == "text" ? e.params[i].name : "sArgument(" + e.params[i].name + ")";
    }
    return out + "}";
}

void writeIfChanged(const std::filesystem::path& path, const std::string& content) {
    std::ifstream in(path, std::ios::binary);
    if (in) {
        std::stringstream old;
        old << in.rdbuf();
        if (old.str() == content) return;
    }
    in.close();
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out) fail(path.string(), "cannot write");
}

std::string headerOfS(const std::vector<Entry>& entries) {
    std::ostringstream h;
    h << "// Generated from korvi_shared/l10n/texts/*.json by korvi_s_table_gen: do not edit.\n"
         "#pragma once\n#include \"korvi_shared/l10n/s_table.h\"\n\nnamespace korvi {\n\n"
         "enum class SKey : int {\n";
    for (const Entry& e : entries) h << "    " << cppName(e.key) << ",\n";
    h << "};\n\ninline constexpr int kSKeyCount = " << entries.size() << ";\n\n"
         "// The string table in one language: one accessor per key, pure and constant.\n"
         "class S {\npublic:\n"
         "    explicit S(SLanguage language) : _language(language) {}\n"
         "    SLanguage tableLanguage() const { return _language; }\n"
         "    // The text of a key by name, with the arguments already formatted; nullopt for an\n"
         "    // unknown key or a wrong number of arguments.\n"
         "    std::optional<QString> textOf(QStringView key, const QStringList& args = {}) const {\n"
         "        return sTextByName(_language, key, args);\n    }\n\n";
    for (const Entry& e : entries) {
        const std::string index = "static_cast<int>(SKey::" + cppName(e.key) + ")";
        if (e.params.empty()) {
            h << "    QString " << cppName(e.key) << "() const { return sText(_language, " << index << "); }\n";
        } else {
            h << "    QString " << cppName(e.key) << "(" << signature(e) << ") const {\n        return sFormat(_language, "
              << index << ", " << argumentList(e) << ");\n    }\n";
        }
    }
    h << "\nprivate:\n    SLanguage _language;\n};\n\n}  // namespace korvi\n";
    return h.str();
}

std::string tableData(const std::vector<Entry>& entries) {
    std::ostringstream c;
    c << "// Generated from korvi_shared/l10n/texts/*.json by korvi_s_table_gen: do not edit.\n"
         "#include \"korvi_shared/l10n/s_table.h\"\n\nnamespace korvi::detail {\n\n";
    int n = 0;
    for (const Entry& e : entries) {
        if (e.params.empty()) continue;
        c << "static const SParam kParams" << n++ << "[] = {";
        for (const Param& p : e.params)
            c << "{" << literal(p.name) << ", SParamType::"
              << (p.type == "int" ? "Integer" : p.type == "double" ? "Real" : "Text") << "}, ";
        c << "};\n";
    }
    c << "\nextern const SEntry kSEntries[] = {\n";
    n = 0;
    for (const Entry& e : entries) {
        c << "    {" << literal(e.key) << ", " << e.params.size() << ", ";
        c << (e.params.empty() ? std::string("nullptr") : "kParams" + std::to_string(n++)) << ", {";
        for (const std::string& t : e.texts) c << literal(t) << ", ";
        c << "}},\n";
    }
    c << "};\nextern const int kSEntryCount = " << entries.size() << ";\n\n}  // namespace korvi::detail\n";
    return c.str();
}

std::string headerOfSQml(const std::vector<Entry>& entries) {
    std::ostringstream h;
    h << "// Generated from korvi_shared/l10n/texts/*.json by korvi_s_table_gen: do not edit.\n"
         "#pragma once\n#include \"korvi_shared/l10n/s.h\"\n\n#include <QQmlPropertyMap>\n\nnamespace korvi {\n\n"
         "// The string table in one language as QML sees it: every plain text is a property named\n"
         "// by its key, every parameterised message a method of the same name.\n"
         "class SQml : public QQmlPropertyMap {\n    Q_OBJECT\npublic:\n"
         "    explicit SQml(SLanguage language, QObject* parent = nullptr);\n"
         "    const S& table() const { return _s; }\n\n";
    for (const Entry& e : entries) {
        if (e.params.empty()) continue;
        h << "    Q_INVOKABLE QString " << cppName(e.key) << "(";
        for (size_t i = 0; i < e.params.size(); ++i) {
            if (i) h << ", ";
            h << (e.params[i].type == "text" ? "const QString&" : e.params[i].type) << " " << e.params[i].name;
        }
        h << ") const;\n";
    }
    h << "\nprivate:\n    S _s;\n};\n\n}  // namespace korvi\n";
    return h.str();
}

std::string sourceOfSQml(const std::vector<Entry>& entries) {
    std::ostringstream c;
    c << "// Generated from korvi_shared/l10n/texts/*.json by korvi_s_table_gen: do not edit.\n"
         "#include \"korvi_shared/l10n/s_qml.h\"\n\nnamespace korvi {\n\n"
         "SQml::SQml(SLanguage language, QObject* parent) : QQmlPropertyMap(this, parent), _s(language) {\n"
         "    QVariantHash texts;\n";
    for (const Entry& e : entries)
        if (e.params.empty()) c << "    texts.insert(QStringLiteral(" << literal(e.key) << "), _s." << cppName(e.key) << "());\n";
    c << "    insert(texts);\n    freeze();\n}\n\n";
    for (const Entry& e : entries) {
        if (e.params.empty()) continue;
        c << "QString SQml::" << cppName(e.key) << "(" << signature(e) << ") const { return _s." << cppName(e.key) << "(";
        for (size_t i = 0; i < e.params.size(); ++i) c << (i ? ", " : "") << e.params[i].name;
        c << "); }\n";
    }
    c << "\n}  // namespace korvi\n";
    return c.str();
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::cerr << "usage: korvi_s_table_gen <output folder> <texts file>...\n";
        return 2;
    }
    const std::filesystem::path outDir = argv[1];
    std::vector<std::string> files(argv + 2, argv + argc);
    std::sort(files.begin(), files.end());

    std::vector<Entry> entries;
    std::map<std::string, size_t> byKey;
    for (const std::string& file : files) {
        std::ifstream in(file, std::ios::binary);
        if (!in) fail(file, "cannot read");
        Json doc = Json::parse(in, nullptr, /*allow_exceptions=*/false);
        if (doc.is_discarded()) fail(file, "not valid JSON");
        if (!doc.is_object()) fail(file, "expected one JSON object");
        for (auto it = doc.begin(); it != doc.end(); ++it) {
            auto [pos, added] = byKey.emplace(it.key(), entries.size());
            if (!added) fail(file, "key \"" + it.key() + "\" is already defined in " + entries[pos->second].file);
            entries.push_back(readEntry(file, it.key(), it.value()));
        }
    }
    for (Entry& e : entries) {
        if (e.sameAs.empty()) continue;
        auto target = byKey.find(e.sameAs);
        if (target == byKey.end()) fail(e.file, e.key + ": \"sameAs\" names the unknown key \"" + e.sameAs + "\"");
        const Entry& t = entries[target->second];
        if (!t.sameAs.empty()) fail(e.file, e.key + ": \"sameAs\" must name a key with texts of its own");
        e.params = t.params;
        e.texts = t.texts;
    }

    std::error_code ec;
    std::filesystem::create_directories(outDir, ec);
    writeIfChanged(outDir / "s.h", headerOfS(entries));
    writeIfChanged(outDir / "s_table_data.cpp", tableData(entries));
    writeIfChanged(outDir / "s_qml.h", headerOfSQml(entries));
    writeIfChanged(outDir / "s_qml.cpp", sourceOfSQml(entries));
    return 0;
}
