#pragma once
// The folder client's wrapper of the service's text cipher component.

#include "service/cipher/cipher_component.h"

namespace dokubox {

using CCryptComponent = service::CipherComponent;

} // namespace dokubox
