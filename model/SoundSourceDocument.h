#pragma once

#include "model/MasterDocument.h"

namespace Morvex
{

/** The values of the Sound Source part (6) that the controller keeps beside the instrument; a
    master document without children. */
class SoundSourceDocument : public MasterDocument
{
public:
    static constexpr int documentType = 6;

    explicit SoundSourceDocument (ParameterManager* manager);

    /** Null: this document has no children. */
    std::unique_ptr<BaseDocument> createChildDocument (BaseDocument* parent, int documentType, int partIndex) override;
};

} // namespace Morvex
