#pragma once
// Script class names of the SDK bridge and the platform services.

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

CORVEL_SCRIPT_TYPE(tavrin::TvTessel, "TvTessel")
CORVEL_SCRIPT_TYPE(tavrin::TvFileUtils, "TvFileUtils")
CORVEL_SCRIPT_TYPE(tavrin::TvMSUtils, "TvMSUtils")
CORVEL_SCRIPT_TYPE(tavrin::TvRandomUtils, "TvRandomUtils")
CORVEL_SCRIPT_TYPE(CmdLinePars, "CmdLinePars")
CORVEL_SCRIPT_TYPE(tavrin::TvNotificationManager, "TvNotificationManager")
CORVEL_SCRIPT_TYPE(tavrin::TvAlertView, "TvAlertView")
CORVEL_SCRIPT_TYPE(tavrin::TvInputBox, "TvInputBox")
CORVEL_SCRIPT_TYPE(tavrin::TvMBProgressHUD, "TvMBProgressHUD")
CORVEL_SCRIPT_TYPE(tavrin::TvToNSDictionary, "TvToNSDictionary")
CORVEL_SCRIPT_TYPE(tavrin::TvMPAgent, "TvMPAgent")
CORVEL_SCRIPT_TYPE(tavrin::TvFlurryAgent, "TvFlurryAgent")
