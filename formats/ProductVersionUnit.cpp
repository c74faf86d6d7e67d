/*
 * Returns the product name and version that the build defines as macros, each as a string.
 */
#include "formats/ProductVersionUnit.h"

#include "ProductVersion.h"

namespace formats {

std::string ProductName() { return TARVILEX_PRODUCT_NAME; }
std::string ProductVersion() { return TARVILEX_PRODUCT_VERSION; }

}  // namespace formats
