#include "authority.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>
#include <sys/stat.h>

#include <cstdio>
#include <memory>

#include "core/diag/panic.hpp"

namespace standin {

namespace {

struct KeyFree {
    void operator()(EVP_PKEY* k) const { EVP_PKEY_free(k); }
};
struct CertFree {
    void operator()(X509* c) const { X509_free(c); }
};
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using Cert = std::unique_ptr<X509, CertFree>;

void need(bool ok, const char* what) {
    if (!ok) diag::panic(std::string("standin: certificates: ") + what);
}

void ext(X509* c, X509* issuer, int nid, const std::string& v) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, c, nullptr, nullptr, 0);
    X509_EXTENSION* e = X509V3_EXT_conf_nid(nullptr, &ctx, nid, v.c_str());
    need(e != nullptr, "extension");
    X509_add_ext(c, e, -1);
    X509_EXTENSION_free(e);
}

Cert cert(EVP_PKEY* key, const char* cn, X509* issuer, EVP_PKEY* issuer_key, const std::string& san, long serial) {
    Cert c(X509_new());
    need(c != nullptr, "certificate");
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), -3600);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), 30L * 86400);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn), -1, -1, 0);
    X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c.get();
    if (!issuer) {
        ext(c.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        ext(c.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        ext(c.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        ext(c.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        ext(c.get(), signer, NID_key_usage, "critical,digitalSignature");
        ext(c.get(), signer, NID_ext_key_usage, "serverAuth");
        ext(c.get(), signer, NID_subject_alt_name, san);
        ext(c.get(), signer, NID_authority_key_identifier, "keyid");
    }
    need(X509_sign(c.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signature");
    return c;
}

void write(const std::filesystem::path& p, X509* c, EVP_PKEY* k) {
    const mode_t old = ::umask(077);
    FILE* f = std::fopen(p.c_str(), "w");
    ::umask(old);
    need(f != nullptr, "open");
    bool ok = c ? PEM_write_X509(f, c) == 1 : PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    need(std::fclose(f) == 0 && ok, "write");
}

}  // namespace

Authority make_authority(const std::filesystem::path& folder, const std::vector<std::string>& hosts) {
    Key ca_key(EVP_EC_gen("P-256")), leaf_key(EVP_EC_gen("P-256"));
    need(ca_key && leaf_key, "key");
    Cert ca = cert(ca_key.get(), "Morvek stand-in authority", nullptr, nullptr, "", 1);
    std::string san;
    for (const auto& h : hosts) san += "DNS:" + h + ",";
    san += "IP:127.0.0.1";
    Cert leaf = cert(leaf_key.get(), "Morvek stand-in", ca.get(), ca_key.get(), san, 2);
    Authority a{folder / "ca.pem", folder / "leaf.pem", folder / "leaf.key"};
    write(a.ca, ca.get(), nullptr);
    write(a.cert, leaf.get(), nullptr);
    write(a.key, nullptr, leaf_key.get());
    return a;
}

}  // namespace standin
