/*
 * Sets up the firmware table model and returns it to its starting state; the constructor runs
 * Reset_Records.
 */
#include "image/ImageModel.h"

namespace mw {

ImageModel::ImageModel()
{
    Reset_Records();
}

void ImageModel::Reset_Records()
{
    ParGen.reset();
    // assign refills each table to its fixed capacity with zero records.
    RCob_Table.assign(CobCapacity, TCob_Rec());
    TCob_Table.assign(CobCapacity, TCob_Rec());
    RInfo_Table.assign(InfoCapacity, TInfoCob_Rec());
    TInfo_Table.assign(InfoCapacity, TInfoCob_Rec());
    RDefault_Table.assign(DefaultCapacity, DefaultRec {});
    TDefault_Table.assign(DefaultCapacity, DefaultRec {});
}

} // namespace mw
