#pragma once

#include <QtGlobal>  // QT_TRANSLATE_NOOP, which marks the words for lupdate
#include <array>
#include <bit>
#include <cstddef>
#include <memory>
#include <string>
#include <type_traits>

#include "Texts.h"

namespace razidoziv {

// The words of the command line, the record, the certificate and the hints come from Qt's
// translations (resources/translations), one per language, built into the programs; the window's
// own texts stay in the text table (Texts.h).

// The source's words in the language (LanguageIndex), in UTF-8: the English source itself for
// English, for a language the program does not know, and where the language has no translation
// of it. context is the one the source was marked with (QT_TRANSLATE_NOOP).
std::string Translated(const char* context, const char* source, int language);

// A table of words: a struct whose members are all const char*, English sources marked with
// QT_TRANSLATE_NOOP in one context, held once in each language.
template <typename Words>
class TranslatedWords {
    static_assert(std::is_trivially_copyable_v<Words> && sizeof(Words) % sizeof(const char*) == 0,
                  "a table of words holds nothing but const char* members");
    static constexpr std::size_t Count = sizeof(Words) / sizeof(const char*);
    using Sources = std::array<const char*, Count>;

  public:
    TranslatedWords(const Words& english, const char* context) {
        const Sources sources = std::bit_cast<Sources>(english);
        for (std::size_t language = 0; language < tables_.size(); ++language) {
            Sources words{};
            for (std::size_t i = 0; i < Count; ++i) {
                std::string& kept = texts_[language * Count + i];
                kept = Translated(context, sources[i], static_cast<int>(language));
                words[i] = kept.c_str();
            }
            tables_[language] = std::bit_cast<Words>(words);
        }
    }
    TranslatedWords(const TranslatedWords&) = delete;
    TranslatedWords& operator=(const TranslatedWords&) = delete;

    const Words& operator[](int language) const {
        return tables_[static_cast<std::size_t>(LanguageRow(language))];
    }

  private:
    static constexpr std::size_t Languages = LanguageNames.size();
    std::unique_ptr<std::string[]> texts_ = std::make_unique<std::string[]>(Languages * Count);
    std::array<Words, Languages> tables_{};
};

}  // namespace razidoziv
