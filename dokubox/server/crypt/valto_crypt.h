#pragma once
// The folder client's enciphered key/value parameter files: the service's
// one reader and writer (service/cipher/enciphered_parameter_file.h).

#include "dokubox/server/crypt/crypt_component.h"
#include "service/cipher/enciphered_parameter_file.h"

namespace dokubox {

using CValtoCrypt = service::EncipheredParameterFile;

} // namespace dokubox
