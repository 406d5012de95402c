#pragma once

#include <cstdlib>
#include <string>

namespace vantor_test
{

/** Sets an environment variable for one scope (unsets it for a null value) and restores it afterwards. */
struct ScopedEnv
{
    ScopedEnv (const char* n, const char* value) : name (n)
    {
        if (const char* old = std::getenv (n)) { hadOld = true; oldValue = old; }
        if (value != nullptr) ::setenv (n, value, 1); else ::unsetenv (n);
    }
    ~ScopedEnv() { if (hadOld) ::setenv (name, oldValue.c_str(), 1); else ::unsetenv (name); }

    ScopedEnv (const ScopedEnv&) = delete;
    ScopedEnv& operator= (const ScopedEnv&) = delete;

    const char* name;
    bool hadOld = false;
    std::string oldValue;
};

} // namespace vantor_test
