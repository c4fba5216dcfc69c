#pragma once
// The keys of a viewer start file (BinderViewerStartFile, magic "kSR3fvw")
// checked in their fixed order into the session parameters. Each required
// key that is missing has its number in the message "パラメータが不正です
// (起動時,NN)".

#include "folvane/app/start/session_parameters.h"

#include <map>
#include <string>

namespace folvane {

// Fills session from values in the order of the start file's keys; 0 when
// every required key was there, else the number of the first missing one
// (a CgiURL without "study=" names no study script and counts as missing;
// one whose script path is longer than 4096 characters is 2).
int ReadViewerParameters(const std::map<std::string, std::string>& values,
                         SessionParameters& session);

// "パラメータが不正です(起動時,NN)" with the number in two places (code
// page 932).
std::string ViewerParameterMessage(int number);

} // namespace folvane
