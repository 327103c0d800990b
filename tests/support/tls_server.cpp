/*
 * Runs an HTTPS server on a loopback port with a key and certificate made in memory. The
 * constructor generates the key, has selfSigned build a certificate around it, gives both to the
 * server, registers one handler for GET, POST and PATCH, binds, and only then starts the listening
 * thread. It returns once the server runs, so a client can connect at once.
 */
#include "tests/support/tls_server.h"

#include <httplib.h>
#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <stdexcept>

namespace quorvel::test {

namespace {

struct FreeKey {
  void operator()(EVP_PKEY* key) const { EVP_PKEY_free(key); }
};
struct FreeCertificate {
  void operator()(X509* certificate) const { X509_free(certificate); }
};

// Valid for 127.0.0.1 and for the hour, so only its issuer is what no one trusts.
std::unique_ptr<X509, FreeCertificate> selfSigned(EVP_PKEY* key) {
  std::unique_ptr<X509, FreeCertificate> certificate(X509_new());
  X509* x = certificate.get();
  // The field counts from zero: 2 means X.509 version 3, which the extension below needs.
  X509_set_version(x, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(x), 1);
  X509_gmtime_adj(X509_getm_notBefore(x), -60);
  X509_gmtime_adj(X509_getm_notAfter(x), 3600);
  X509_set_pubkey(x, key);
  X509_NAME* name = X509_get_subject_name(x);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>("127.0.0.1"), -1, -1, 0);
  X509_set_issuer_name(x, name);
  X509V3_CTX context;
  X509V3_set_ctx_nodb(&context);
  X509V3_set_ctx(&context, x, x, nullptr, nullptr, 0);
  X509_EXTENSION* address = X509V3_EXT_conf_nid(nullptr, &context, NID_subject_alt_name, "IP:127.0.0.1");
  // The certificate stores a copy, so the extension made here still has to be freed.
  X509_add_ext(x, address, -1);
  X509_EXTENSION_free(address);
  // Signing comes last because the signature covers every field set above; a result of 0 means
  // failure.
  if (X509_sign(x, key, EVP_sha256()) == 0) throw std::runtime_error("tls server: signing failed");
  return certificate;
}

}  // namespace

UntrustedTlsServer::UntrustedTlsServer() {
  const std::unique_ptr<EVP_PKEY, FreeKey> key(EVP_EC_gen("P-256"));
  if (!key) throw std::runtime_error("tls server: no key");
  const auto certificate = selfSigned(key.get());
  // The server takes its own references.
  _server = std::make_unique<httplib::SSLServer>(certificate.get(), key.get());
  if (!_server->is_valid()) throw std::runtime_error("tls server: not valid");
  _server->set_keep_alive_max_count(1);
  _server->set_keep_alive_timeout(1);
  auto handle = [this](const httplib::Request&, httplib::Response& res) {
    ++_requests;
    res.set_content("{}", "application/json");
  };
  const std::string all = ".*";
  _server->Get(all, handle);
  _server->Post(all, handle);
  _server->Patch(all, handle);
  // Binding before the thread starts makes the port known here and lets a failure throw while
  // there is no thread to join.
  _port = _server->bind_to_any_port("127.0.0.1");
  if (_port <= 0) throw std::runtime_error("tls server: no free port on 127.0.0.1");
  _thread = std::thread([this] { _server->listen_after_bind(); });
  while (!_server->is_running()) std::this_thread::yield();
}

UntrustedTlsServer::~UntrustedTlsServer() {
  // Stopping makes listen_after_bind return, so the join can finish before the members the thread
  // uses are destroyed.
  _server->stop();
  if (_thread.joinable()) _thread.join();
}

QString UntrustedTlsServer::baseUrl() const { return QStringLiteral("https://127.0.0.1:%1").arg(_port); }

}  // namespace quorvel::test
