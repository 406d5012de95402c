#pragma once

namespace brackvane_utilities
{

/** The bytes of a resource compiled into the module, by name.

    Names are file names made safe (makeSafeIdentifier: "." and " " become "_", "-" is dropped),
    case-sensitive: "Vantor2Editor_xml", "IconBass_svg", "vantor2_bin", ... The name is matched by
    its hash alone (h = h x 31 + each byte read as signed, modulo 2^32); every resource name has a
    hash of its own, so a name that collides with one gets that resource.

    On a match returns the first byte and sets `size` to the byte count (at least 1); the bytes
    stay valid while the module is loaded and are never copied. On a miss (also a null or empty
    name) returns null and sets `size` to 0. Reads only constant data: never allocates, any
    thread, any time.
*/
const char* lookUpEmbeddedResource (const char* name, int& size) noexcept;

} // namespace brackvane_utilities
