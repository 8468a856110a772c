/* Every header of the host interface, for code that speaks all of it. */
#ifndef DEDOVER_INTERFACE_HOST_INTERFACE_H
#define DEDOVER_INTERFACE_HOST_INTERFACE_H

#include "HostTypes.h"
#include "SPBasic.h"
#include "SPMessages.h"
#include "SPBlocks.h"
#include "SPAccess.h"
#include "AIMdMemory.h"
#include "AIRealMath.h"
#include "AIArt.h"
#include "AIUser.h"
#include "AIMatchingArt.h"
#include "AIPath.h"
#include "AIPathStyle.h"
#include "AILayer.h"
#include "AIRandom.h"
#include "AIMenu.h"
#include "AIFilter.h"
#include "ADMBasic.h"
#include "ADMDialog.h"
#include "ADMItem.h"
#include "ADMIcon.h"

#endif
