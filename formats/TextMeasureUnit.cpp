/*
 * Measures a text's width as its count of code points, and finds the font an XML element draws
 * with. It does this by climbing past elements whose parentfont is "True" and reading the font
 * attributes of the first element that has its own.
 */
#include "formats/TextMeasureUnit.h"

#include "platform/CodePageUnit.h"
#include "platform/XmlDocumentUnit.h"

namespace formats {

int CharacterCount(std::string_view utf8)
{
    int count = 0;
    // The count is the number of NextUtf8 steps taken until i reaches the end of the view, so an
    // empty view gives 0.
    for (std::size_t i = 0; i < utf8.size(); ++count) platform::NextUtf8(utf8, i);
    return count;
}

int TCharacterCountMeasure::TextWidth(std::string_view text, const TTextFont &) const
{
    return CharacterCount(text);
}

const TTextMeasure &DefaultTextMeasure()
{
    // A function-local static, so one measure is shared by all callers and built on first use.
    static const TCharacterCountMeasure measure;
    return measure;
}

pugi::xml_node FontSourceOf(pugi::xml_node element)
{
    pugi::xml_node e = element;
    while (e && e.type() == pugi::node_element && std::string_view(e.attribute("parentfont").value()) == "True")
        e = e.parent();
    // The climb stops at the document node above the root element, and that case yields a null
    // node.
    return e && e.type() == pugi::node_element ? e : pugi::xml_node();
}

TTextFont EffectiveFont(pugi::xml_node element)
{
    const pugi::xml_node e = FontSourceOf(element);
    TTextFont font;
    // With no font source, the struct defaults are returned unchanged.
    if (!e) return font;
    if (pugi::xml_attribute name = e.attribute("fontname")) font.Name = name.value();
    if (pugi::xml_attribute size = e.attribute("fontsize")) {
        try {
            // A valid size replaces the default of 10 points, and a missing attribute leaves it as
            // it is.
            font.Size = platform::TextToInteger(size.value());
        } catch (const platform::TConversionError &) {
            // A hand-edited size that is no number keeps the default size.
        }
    }
    font.Styles = dictionary::WordsToFontStyle(e.attribute("fontstyles").value());
    return font;
}

}  // namespace formats
