#pragma once

#include <cstdint>

namespace Morvex
{

/** The parameter access by child index that the containers share. Container gives
    getChild (index); the child must exist. */
template <typename Container>
class ChildParameterAccess
{
public:
    void setChildParameterNormalised (std::uint64_t child, int index, float normalised)
    {
        container().getChild (child)->setParameterNormalised (index, normalised);
    }

    void setChildParameter (std::uint64_t child, int index, float value)
    {
        container().getChild (child)->setParameter (index, value);
    }

    float getChildParameterNormalised (std::uint64_t child, int index) const
    {
        return container().getChild (child)->getParameterNormalised (index);
    }

    float getChildParameter (std::uint64_t child, int index) const
    {
        return container().getChild (child)->getParameter (index);
    }

private:
    Container& container() { return static_cast<Container&> (*this); }
    const Container& container() const { return static_cast<const Container&> (*this); }
};

} // namespace Morvex
