/*
 * Generates P-256 keys and X.509 certificates with OpenSSL and writes them as PEM files into a
 * freshly made temp folder. The constructor does all the work: the CA comes first because its
 * certificate and key sign two of the server certificates, while the last one signs itself. Paths
 * to the files are kept in the object and the folder goes with it, so the paths hold only while
 * the object lives. Failures that are checked for end in an exception, which leaves no half-built
 * object to use.
 */
#include "support/TestCertificates.h"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <stdlib.h>

#include <cstdio>
#include <memory>
#include <stdexcept>
#include <system_error>

namespace zemdo::test {
namespace {

// Deleters that let unique_ptr release OpenSSL objects through their own free functions, also when
// an exception unwinds the constructor.
struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

// Being noreturn, it lets callers go straight on after a failed check, with no return value to
// invent.
[[noreturn]] void fail(const char* what) {
    throw std::runtime_error(std::string("TestCertificates: ") + what);
}

Key makeKey() {
    std::unique_ptr<EVP_PKEY_CTX, decltype(&EVP_PKEY_CTX_free)> ctx(
        EVP_PKEY_CTX_new_from_name(nullptr, "EC", nullptr), &EVP_PKEY_CTX_free);
    // Stays null until generation succeeds; the returned Key then takes ownership.
    EVP_PKEY* key = nullptr;
    if (!ctx || EVP_PKEY_keygen_init(ctx.get()) <= 0 ||
        EVP_PKEY_CTX_set_group_name(ctx.get(), "P-256") <= 0 ||
        EVP_PKEY_generate(ctx.get(), &key) <= 0)
        fail("key generation");
    return Key(key);
}

// The context carries issuer and subject because some values are computed from them: "hash" for
// the subject key identifier is taken from the subject's public key, which must therefore already
// be set.
void addExtension(X509* cert, X509* issuer, int nid, const char* value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value);
    if (!ext || X509_add_ext(cert, ext, -1) != 1) fail("extension");
    // X509_add_ext stores a copy, so the extension made here is still ours to free.
    X509_EXTENSION_free(ext);
}

// issuer/issuerKey null: self-signed.
Cert makeCert(EVP_PKEY* key, const char* commonName, long serial, bool isCa, const char* altNames,
              X509* issuer, EVP_PKEY* issuerKey) {
    Cert cert(X509_new());
    if (!cert) fail("X509_new");
    X509* c = cert.get();
    // X.509 counts versions from zero: 2 means version 3, the one that allows extensions.
    X509_set_version(c, 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c), serial);
    // Valid from an hour ago, so a small clock difference does not make it "not yet valid", until
    // 30 days ahead.
    X509_gmtime_adj(X509_getm_notBefore(c), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c), 30L * 24 * 3600);
    X509_set_pubkey(c, key);
    X509_NAME* name = X509_get_subject_name(c);
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC,
                               reinterpret_cast<const unsigned char*>(commonName), -1, -1, 0);
    // For a self-signed certificate the signer is the certificate itself. Its subject name must be
    // filled in before this point, since it is copied as the issuer name.
    X509* signer = issuer ? issuer : c;
    X509_set_issuer_name(c, X509_get_subject_name(signer));
    addExtension(c, signer, NID_subject_key_identifier, "hash");
    if (isCa) {
        addExtension(c, signer, NID_basic_constraints, "critical,CA:TRUE");
        addExtension(c, signer, NID_key_usage, "critical,keyCertSign,cRLSign");
    } else {
        // A server certificate may not sign others; altNames is read on this branch only, so a CA
        // can pass null.
        addExtension(c, signer, NID_basic_constraints, "critical,CA:FALSE");
        addExtension(c, signer, NID_key_usage, "critical,digitalSignature");
        addExtension(c, signer, NID_ext_key_usage, "serverAuth");
        addExtension(c, signer, NID_subject_alt_name, altNames);
    }
    // Signing comes last because the signature covers all the fields and extensions set above; a
    // later change would invalidate it.
    if (X509_sign(c, issuerKey ? issuerKey : key, EVP_sha256()) <= 0) fail("signing");
    return cert;
}

struct FileClose {
    void operator()(FILE* f) const { std::fclose(f); }
};

void writeCert(const std::filesystem::path& path, X509* cert) {
    std::unique_ptr<FILE, FileClose> f(std::fopen(path.c_str(), "wb"));
    if (!f || PEM_write_X509(f.get(), cert) != 1) fail("writing a certificate");
}

void writeKey(const std::filesystem::path& path, EVP_PKEY* key) {
    std::unique_ptr<FILE, FileClose> f(std::fopen(path.c_str(), "wb"));
    // The null cipher and password arguments write the key unencrypted, so it loads without a
    // passphrase.
    if (!f || PEM_write_PrivateKey(f.get(), key, nullptr, nullptr, 0, nullptr, nullptr) != 1)
        fail("writing a key");
}

// Both files share the stem: "server" gives server.pem and server.key.
TestCertificates::Files writePair(const std::filesystem::path& dir, const char* stem, X509* cert,
                                  EVP_PKEY* key) {
    TestCertificates::Files files{(dir / (std::string(stem) + ".pem")).string(),
                                  (dir / (std::string(stem) + ".key")).string()};
    writeCert(files.certPath, cert);
    writeKey(files.keyPath, key);
    return files;
}

}  // namespace

const TestCertificates& TestCertificates::shared() {
    // Built on the first call and destroyed at normal process exit, which removes the folder.
    static const TestCertificates certs;
    return certs;
}

TestCertificates::TestCertificates() {
    std::string pattern = (std::filesystem::temp_directory_path() / "zemdo-certs-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so it needs the string's writable buffer, and
    // the pattern holds the real folder name afterwards.
    if (!mkdtemp(pattern.data())) fail("mkdtemp");
    dir_ = pattern;

    const char* local = "IP:127.0.0.1,DNS:localhost";
    Key caKey = makeKey();
    Cert ca = makeCert(caKey.get(), "zemdo test CA", 1, true, nullptr, nullptr, nullptr);
    caPath_ = (dir_ / "ca.pem").string();
    writeCert(caPath_, ca.get());

    Key serverKey = makeKey();
    Cert server = makeCert(serverKey.get(), "localhost", 2, false, local, ca.get(), caKey.get());
    server_ = writePair(dir_, "server", server.get(), serverKey.get());

    Key wrongKey = makeKey();
    Cert wrong = makeCert(wrongKey.get(), "wrong-host.test", 3, false, "DNS:wrong-host.test",
                          ca.get(), caKey.get());
    wrongHost_ = writePair(dir_, "wrong-host", wrong.get(), wrongKey.get());

    Key selfKey = makeKey();
    // Same names as the good server certificate but no issuer, so a client's refusal can come only
    // from the missing trust, not from the host name.
    Cert self = makeCert(selfKey.get(), "localhost", 4, false, local, nullptr, nullptr);
    untrusted_ = writePair(dir_, "untrusted", self.get(), selfKey.get());
}

TestCertificates::~TestCertificates() {
    // The error_code overload reports a failed removal without throwing, which a destructor must
    // not do.
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

}  // namespace zemdo::test
