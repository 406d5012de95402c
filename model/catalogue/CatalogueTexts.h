#pragma once

namespace Morvex::catalogue
{

/** The unit text of every row that shows an angle: the UTF-8 degree sign. One object for the
    whole catalogue, so rows (and tables copied from them) compare equal by address. */
inline constexpr char degreeSign[] = "\xC2\xB0";

} // namespace Morvex::catalogue
