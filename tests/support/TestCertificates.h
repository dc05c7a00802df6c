#pragma once
// Certificates made at test time for the HTTPS fakes, written as PEM files into a temp folder:
// a test CA, a server certificate it signs for 127.0.0.1 and localhost, one it signs for
// another host name only, and a self-signed server certificate that no CA vouches for.

#include <filesystem>
#include <string>

namespace zemdo::test {

class TestCertificates {
public:
    struct Files {
        std::string certPath;
        std::string keyPath;
    };

    // Made once per test process; the folder is removed at exit.
    static const TestCertificates& shared();

    // Writes a fresh set into a new folder under the system temp folder.
    TestCertificates();
    ~TestCertificates();
    TestCertificates(const TestCertificates&) = delete;
    TestCertificates& operator=(const TestCertificates&) = delete;

    // The CA to trust (point the HTTP client's CA setting here).
    const std::string& caPath() const { return caPath_; }
    // Signed by the CA for 127.0.0.1 and localhost.
    const Files& server() const { return server_; }
    // Signed by the CA for "wrong-host.test" only.
    const Files& wrongHost() const { return wrongHost_; }
    // Self-signed for 127.0.0.1 and localhost.
    const Files& untrusted() const { return untrusted_; }

private:
    std::filesystem::path dir_;
    std::string caPath_;
    Files server_;
    Files wrongHost_;
    Files untrusted_;
};

}  // namespace zemdo::test
