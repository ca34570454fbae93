#pragma once
// The bound SDK bridge and platform service classes (each declares its script type).

#include "engine/script/ScriptType.h"
#include "platform/sdk/CmdLinePars.h"
#include "platform/sdk/TvAlertView.h"
#include "platform/sdk/TvAnalyticsAgents.h"
#include "platform/sdk/TvFileUtils.h"
#include "platform/sdk/TvInputBox.h"
#include "platform/sdk/TvMBProgressHUD.h"
#include "platform/sdk/TvMSUtils.h"
#include "platform/sdk/TvNotificationManager.h"
#include "platform/sdk/TvRandomUtils.h"
#include "platform/sdk/TvTessel.h"
#include "platform/sdk/TvToNSDictionary.h"

