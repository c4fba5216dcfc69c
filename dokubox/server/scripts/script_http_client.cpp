/*
 * Sets a message pump as the form POST's idle hook, bounded per call so a flood of events cannot
 * hold up the transfer.
 */
#include "dokubox/server/scripts/script_http_client.h"

#include "dokubox/server/util/event_pump.h"

namespace dokubox {
namespace {

constexpr int kMaxPumpedEvents = 100;

} // namespace

CScriptHttpClient::CScriptHttpClient() {
    SetIdleHook(&PumpMessages);
}

void CScriptHttpClient::PumpMessages() {
    for (int i = 0; i < kMaxPumpedEvents && PumpOneMessage(); ++i) {
    }
}

} // namespace dokubox
