/*
 * Gives the degree text its single definition, hence one address program-wide.
 */
#include "model/catalogue/Catalogue.h"

namespace Morvex::catalogue
{

const char degreeUnit[] = "\xc2\xb0";

} // namespace Morvex::catalogue
