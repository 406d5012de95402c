// Build-time tool: turns one binary file into a C++ source holding its bytes.
//   vantor_embedder <input> <output.cpp> <namespace> <symbol>
// defines  const unsigned char <namespace>::<symbol>[]  and  const int <namespace>::<symbol>Size.

#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main (int argc, char** argv)
{
    if (argc != 5)
    {
        std::fprintf (stderr, "usage: vantor_embedder <input> <output.cpp> <namespace> <symbol>\n");
        return 2;
    }

    std::ifstream in (argv[1], std::ios::binary);
    if (! in)
    {
        std::fprintf (stderr, "vantor_embedder: cannot read %s\n", argv[1]);
        return 1;
    }

    const std::vector<unsigned char> bytes ((std::istreambuf_iterator<char> (in)), std::istreambuf_iterator<char>());
    const std::string ns = argv[3], symbol = argv[4];

    std::string out;
    out.reserve (bytes.size() * 5 + 256);
    out += "// Generated from " + std::string (argv[1]) + "; do not edit.\n";
    out += "namespace " + ns + "\n{\n";
    out += "extern const unsigned char " + symbol + "[];\nextern const int " + symbol + "Size;\n";
    out += "alignas (16) const unsigned char " + symbol + "[] = {";

    char number[8];
    for (std::size_t i = 0; i < bytes.size(); ++i)
    {
        if (i % 24 == 0)
            out += "\n    ";
        std::snprintf (number, sizeof (number), "%u,", static_cast<unsigned> (bytes[i]));
        out += number;
    }

    out += bytes.empty() ? "0 };\n" : "\n};\n";
    out += "const int " + symbol + "Size = " + std::to_string (bytes.size()) + ";\n";
    out += "} // namespace " + ns + "\n";

    std::ofstream file (argv[2], std::ios::binary | std::ios::trunc);
    file << out;
    return file.good() ? 0 : 1;
}
