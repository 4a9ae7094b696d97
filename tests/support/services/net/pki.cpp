#include "support/services/net/pki.hpp"

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <memory>
#include <stdexcept>

#include "support/temp_dir.hpp"

namespace morvek_test::net {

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
    if (!ok) throw std::runtime_error(std::string("test certificates: ") + what);
}

Key new_key() {
    Key k(EVP_EC_gen("P-256"));
    need(k != nullptr, "EC key");
    return k;
}

void add_ext(X509* cert, X509* issuer, int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, issuer, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    need(ext != nullptr, "extension");
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
}

// A certificate for the key, signed by the issuer (itself when none).
Cert make_cert(EVP_PKEY* key, const std::string& cn, X509* issuer, EVP_PKEY* issuer_key, bool ca, long from_s,
               long to_s, const std::string& san, long serial) {
    Cert c(X509_new());
    need(c != nullptr, "certificate");
    X509_set_version(c.get(), 2);
    ASN1_INTEGER_set(X509_get_serialNumber(c.get()), serial);
    X509_gmtime_adj(X509_getm_notBefore(c.get()), from_s);
    X509_gmtime_adj(X509_getm_notAfter(c.get()), to_s);
    X509_set_pubkey(c.get(), key);
    X509_NAME* name = X509_get_subject_name(c.get());
    X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1, -1, 0);
    X509_set_issuer_name(c.get(), issuer ? X509_get_subject_name(issuer) : name);
    X509* signer = issuer ? issuer : c.get();
    if (ca) {
        add_ext(c.get(), signer, NID_basic_constraints, "critical,CA:TRUE");
        add_ext(c.get(), signer, NID_key_usage, "critical,keyCertSign,cRLSign");
        add_ext(c.get(), signer, NID_subject_key_identifier, "hash");
    } else {
        add_ext(c.get(), signer, NID_basic_constraints, "critical,CA:FALSE");
        add_ext(c.get(), signer, NID_key_usage, "critical,digitalSignature");
        add_ext(c.get(), signer, NID_ext_key_usage, "serverAuth");
        add_ext(c.get(), signer, NID_subject_alt_name, san);
        add_ext(c.get(), signer, NID_authority_key_identifier, "keyid");
    }
    need(X509_sign(c.get(), issuer_key ? issuer_key : key, EVP_sha256()) > 0, "signature");
    return c;
}

void write_cert(const std::filesystem::path& p, X509* c) {
    FILE* f = std::fopen(p.c_str(), "w");
    need(f != nullptr, "open");
    PEM_write_X509(f, c);
    std::fclose(f);
}

void write_key(const std::filesystem::path& p, EVP_PKEY* k) {
    FILE* f = std::fopen(p.c_str(), "w");
    need(f != nullptr, "open");
    PEM_write_PrivateKey(f, k, nullptr, nullptr, 0, nullptr, nullptr);
    std::fclose(f);
}

std::string san_of(const std::vector<std::string>& hosts) {
    std::string s;
    for (const auto& h : hosts) s += "DNS:" + h + ",";
    return s + "IP:127.0.0.1";
}

Pki make() {
    static TempDir dir("pki");
    Pki p;
    p.dir = dir.path();
    const long HOUR = 3600, DAY = 86400;
    Key ca_key = new_key();
    Cert ca = make_cert(ca_key.get(), "Morvek test authority", nullptr, nullptr, true, -HOUR, 2 * DAY, "", 1);
    p.ca = p.dir / "ca.pem";
    write_cert(p.ca, ca.get());
    std::vector<std::string> hosts = test_hosts();
    hosts.push_back("localhost");
    auto leaf = [&](const std::string& tag, EVP_PKEY* key, X509* issuer, EVP_PKEY* issuer_key, long from, long to,
                    const std::string& san, long serial) {
        Cert c = make_cert(key, tag, issuer, issuer_key, false, from, to, san, serial);
        Leaf l{p.dir / (tag + ".pem"), p.dir / (tag + ".key")};
        write_cert(l.cert, c.get());
        write_key(l.key, key);
        return l;
    };
    Key k1 = new_key(), k2 = new_key(), k3 = new_key(), k4 = new_key(), other_ca_key = new_key();
    p.good = leaf("good", k1.get(), ca.get(), ca_key.get(), -HOUR, DAY, san_of(hosts), 2);
    p.expired = leaf("expired", k2.get(), ca.get(), ca_key.get(), -2 * DAY, -DAY, san_of(hosts), 3);
    p.wrong_name = leaf("wrong-name", k3.get(), ca.get(), ca_key.get(), -HOUR, DAY, "DNS:elsewhere.test", 4);
    Cert other_ca = make_cert(other_ca_key.get(), "Nobody's authority", nullptr, nullptr, true, -HOUR, 2 * DAY, "", 5);
    p.untrusted = leaf("untrusted", k4.get(), other_ca.get(), other_ca_key.get(), -HOUR, DAY, san_of(hosts), 6);
    return p;
}

}  // namespace

const std::vector<std::string>& test_hosts() {
    static const std::vector<std::string> hosts = {
        "own.test",    "site.test",    "api.site.test", "morvek-test.pages.test",
        "assets.test", "objects.test", "other.test"};
    return hosts;
}

const Pki& pki() {
    static const Pki p = make();
    return p;
}

}  // namespace morvek_test::net
