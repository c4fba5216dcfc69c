/*
 * Helps a caller try out signing: it makes a publisher's key pair as PEM texts and runs the
 * installer tool as a child process, handing back its exit code.
 */
#include "outside/installer/installer_signing.h"

#include <openssl/evp.h>
#include <openssl/pem.h>

#include <cerrno>
#include <memory>
#include <stdexcept>

#include <spawn.h>
#include <sys/wait.h>

extern char** environ;

namespace outside {
namespace {

std::string PemOf(EVP_PKEY* key, bool isPrivate) {
    const std::unique_ptr<BIO, decltype(&BIO_free)> out(BIO_new(BIO_s_mem()), &BIO_free);
    const int written = !out        ? 0
                        : isPrivate ? PEM_write_bio_PrivateKey(out.get(), key, nullptr, nullptr, 0,
                                                               nullptr, nullptr)
                                    : PEM_write_bio_PUBKEY(out.get(), key);
    char* data = nullptr;
    // The data still belongs to the BIO, so it is copied into the string before the BIO is freed
    // on return.
    const long size = written == 1 ? BIO_get_mem_data(out.get(), &data) : 0;
    if (size <= 0) {
        throw std::runtime_error("cannot write the key");
    }
    return std::string(data, static_cast<std::size_t>(size));
}

} // namespace

PublisherKeys MakePublisherKeys() {
    const std::unique_ptr<EVP_PKEY, decltype(&EVP_PKEY_free)> key(EVP_EC_gen("P-256"),
                                                                  &EVP_PKEY_free);
    if (!key) {
        throw std::runtime_error("no key pair");
    }
    // Both texts come from one key, so the public half verifies what the private half signs. The
    // private one is written without encryption.
    return {PemOf(key.get(), true), PemOf(key.get(), false)};
}

std::string InstallerStandInPath() {
    return VALTO_INSTALLER_STAND_IN;
}

int RunInstallerTool(const std::vector<std::string>& arguments) {
    std::string program = VALTO_INSTALLER;
    // argv points into program and copies, so neither may change before the spawn.
    std::vector<char*> argv{program.data()};
    std::vector<std::string> copies(arguments);
    for (std::string& argument : copies) {
        argv.push_back(argument.data());
    }
    argv.push_back(nullptr);
    pid_t pid = 0;
    if (::posix_spawn(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    int status = 0;
    // A signal can interrupt the wait, which is then taken up again; another error gives -1.
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            return -1;
        }
    }
    // A child ended by a signal has no exit code and gives -1, as does a failed start.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

} // namespace outside
