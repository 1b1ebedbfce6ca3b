#include "Translation.h"

#include <QString>
#include <QTranslator>

namespace razidoziv {
namespace {

// The translations' files in the resources, by LanguageIndex; English is the sources' own.
constexpr std::array<const char*, LanguageNames.size()> TranslationFiles = {
    nullptr, ":/translations/razidoziv_zh_CN.qm", ":/translations/razidoziv_zh_TW.qm"};

// Loaded once, on the first words asked for; a translation that does not load leaves English.
struct Translators {
    Translators() {
        for (std::size_t language = 0; language < TranslationFiles.size(); ++language) {
            if (TranslationFiles[language] == nullptr) continue;
            loaded[language] =
                byLanguage[language].load(QString::fromLatin1(TranslationFiles[language]));
        }
    }
    std::array<QTranslator, LanguageNames.size()> byLanguage;
    std::array<bool, LanguageNames.size()> loaded{};
};

const Translators& TheTranslators() {
    static const Translators translators;
    return translators;
}

}  // namespace

std::string Translated(const char* context, const char* source, int language) {
    const auto row = static_cast<std::size_t>(LanguageRow(language));
    const Translators& translators = TheTranslators();
    if (!translators.loaded[row]) return source;
    const QString words = translators.byLanguage[row].translate(context, source);
    return words.isEmpty() ? std::string(source) : words.toStdString();
}

}  // namespace razidoziv
