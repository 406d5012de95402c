/*
 * Sets up the Sound Source part as a master document that returns null for every child request.
 */
#include "model/SoundSourceDocument.h"

namespace Morvex
{

SoundSourceDocument::SoundSourceDocument (ParameterManager* parameterManager)
    : MasterDocument (parameterManager, documentType)
{
}

std::unique_ptr<BaseDocument> SoundSourceDocument::createChildDocument (BaseDocument*, int, int)
{
    return {};
}

} // namespace Morvex
