#pragma once

#include "platform/DataGrid.h"

// The design look the Details page's two grids start from, until their Opening handlers give them the
// application's grid look (the dividend history grid changes a few of its colours).
namespace DetailsGridLook
{
DataGrid::Look design();
}
