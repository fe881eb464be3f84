// The failures of the online registration client. Every message is meant for the
// user and never carries a credential.
#pragma once

#include <stdexcept>
#include <string>

namespace cobranca::plugboleto {

// Any failure of a lot: settings, the service's answer, a file on disk.
class ErroPlugBoleto : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The service could not be reached or did not answer in time.
class ErroConexaoHTTP : public ErroPlugBoleto {
 public:
  using ErroPlugBoleto::ErroPlugBoleto;
};

// The service answered with an HTTP error status (400 and above).
class ErroProtocoloHTTP : public ErroPlugBoleto {
 public:
  ErroProtocoloHTTP(long status, const std::string& message) : ErroPlugBoleto(message), status_(status) {}
  long status() const { return status_; }

 private:
  long status_;
};

}  // namespace cobranca::plugboleto
