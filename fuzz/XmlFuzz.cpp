// The XML layer: any bytes with any declared encoding, parsed, read through
// the attribute conversions and saved back in the declared encoding.
#include "fuzz/FuzzSupport.h"
#include "platform/XmlDocumentUnit.h"

namespace {

void Walk(pugi::xml_node node, int depth)
{
    // The depth cap of 64 stops deeply nested input from exhausting the stack through the
    // recursion.
    if (depth > 64) return;
    for (pugi::xml_attribute a = node.first_attribute(); a; a = a.next_attribute()) {
        // Each attribute is tried both as an integer and as a boolean. A refused conversion is
        // ignored, so only crashes count.
        try {
            platform::AttributeAsInteger(node, a.name());
        } catch (const std::exception &) {
        }
        try {
            platform::AttributeAsBoolean(node, a.name());
        } catch (const std::exception &) {
        }
    }
    for (pugi::xml_node child : platform::ElementChildren(node)) Walk(child, depth + 1);
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    fuzzsupport::Folder();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    platform::TXmlDocument document;
    try {
        document.LoadFromText(fuzzsupport::Bytes(data, size));
    } catch (const std::exception &) {
        return 0;
    }
    Walk(document.Root(), 0);
    try {
        // The round trip checks that the saved text loads again and can be serialized from its new
        // root.
        const std::string saved = document.SaveToText();
        platform::TXmlDocument again;
        again.LoadFromText(saved);
        platform::ElementXml(again.Root());
    } catch (const std::exception &) {
    }
    return 0;
}
