#pragma once
// The binder's enciphered key/value files (start command, hand-off, viewer
// start): the service's one reader and writer and the cipher component's
// wrapper, under the binder's names.

#include "service/cipher/cipher_component.h"
#include "service/cipher/enciphered_parameter_file.h"

namespace folvane {

using CValtoCrypt = service::EncipheredParameterFile;
using CCryptComponent = service::CipherComponent;

} // namespace folvane
