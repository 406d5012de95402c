#include "BinaryDataImageCache.h"

namespace corvant
{

JUCE_IMPLEMENT_SINGLETON (BinaryDataImageCache)

BinaryDataImageCache::~BinaryDataImageCache()
{
    clearSingletonInstance();
}

BinaryDataImageCache* getOrCreateBinaryDataImageCache()
{
    return BinaryDataImageCache::getInstance();
}

} // namespace corvant
