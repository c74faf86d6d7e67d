// The counter table against the shipped documents: each quantity is called
// by one word in each language, whether it heads a detail column, a View
// menu entry or a zone sub-cell.
#include "dictionary/LanguageUnit.h"
#include "model/CounterNamesUnit.h"
#include "platform/XmlDocumentUnit.h"
#include "tests/support/TestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>

namespace {
// Lower case of the ASCII letters; the words start with such letters.
std::string Lower(std::string text)
{
    std::transform(text.begin(), text.end(), text.begin(), [](unsigned char c) { return char(std::tolower(c)); });
    return text;
}
}  // namespace

TEST(CounterNames, OneWordPerQuantityInColumnsMenusAndSubCells)
{
    testsupport::TTempFolder folder;
    const std::string data = std::string(TARVILEX_SOURCE_DIR) + "/data/";
    std::filesystem::copy_file(data + "Language.XML", folder.File("Language.XML"));
    dictionary::TLanguageModule words(folder.File("Language.XML"), "");
    platform::TXmlDocument fields;
    fields.LoadFromFile(data + "ListFields.XML");
    for (const model::TCounterName &counter : model::CounterNames) {
        for (int language = 0; language < dictionary::LanguageCount; ++language) {
            const std::string menu = words.Translate(counter.Title, language);
            const std::string sub = words.Translate(counter.ShortTitle, language);
            // A sub-cell says the same word, shortened at most after its start.
            const std::string stem = Lower(sub.substr(0, sub.find('.')));
            EXPECT_EQ(Lower(menu).rfind(stem, 0), 0u) << counter.Name << " " << language << ": " << menu << " / " << sub;
            if (counter.DetailField.empty()) continue;
            pugi::xml_node column =
                fields.Root().child("detailed").find_child_by_attribute("id", std::string(counter.DetailField).c_str());
            ASSERT_TRUE(column) << counter.DetailField;
            EXPECT_EQ(dictionary::SelectLanguagePart(platform::AttributeText(column, "title"), language), menu)
                << counter.DetailField << " " << language;
        }
    }
}
