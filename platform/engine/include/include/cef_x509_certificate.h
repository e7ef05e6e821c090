// Certificates as the engine reports them.
#pragma once

#include <vector>

#include "include/cef_base.h"
#include "include/cef_values.h"

// The subject or issuer of a certificate.
class CefX509CertPrincipal : public virtual CefBaseRefCounted {
 public:
  // Called to get a name fit for display: the common name, else the first
  // organization, else the first organizational unit.
  virtual CefString GetDisplayName() = 0;
  // Called to read the individual name fields (empty when absent).
  virtual CefString GetCommonName() = 0;
  virtual CefString GetLocalityName() = 0;
  virtual CefString GetStateOrProvinceName() = 0;
  virtual CefString GetCountryName() = 0;
  virtual void GetStreetAddresses(std::vector<CefString>& addresses) = 0;
  virtual void GetOrganizationNames(std::vector<CefString>& names) = 0;
  virtual void GetOrganizationUnitNames(std::vector<CefString>& names) = 0;
  virtual void GetDomainComponents(std::vector<CefString>& components) = 0;
};

class CefX509Certificate : public virtual CefBaseRefCounted {
 public:
  using IssuerChainBinaryList = std::vector<CefRefPtr<CefBinaryValue>>;

  // Called to get the subject (null when the certificate has none).
  virtual CefRefPtr<CefX509CertPrincipal> GetSubject() = 0;
  // Called to get the issuer (null when the certificate has none).
  virtual CefRefPtr<CefX509CertPrincipal> GetIssuer() = 0;
  // Called to get the serial number's bytes (null when unknown).
  virtual CefRefPtr<CefBinaryValue> GetSerialNumber() = 0;
  // Called to get the start and end of validity (all zero when unknown).
  virtual CefTime GetValidStart() = 0;
  virtual CefTime GetValidExpiry() = 0;
  // Called to get the certificate's own encodings (null when absent).
  virtual CefRefPtr<CefBinaryValue> GetDEREncoded() = 0;
  virtual CefRefPtr<CefBinaryValue> GetPEMEncoded() = 0;
  // Called to learn how many issuers follow in the chain.
  virtual size_t GetIssuerChainSize() = 0;
  // Called to get the issuers' encodings, nearest issuer first; both lists
  // have GetIssuerChainSize() entries.
  virtual void GetDEREncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
  virtual void GetPEMEncodedIssuerChain(IssuerChainBinaryList& chain) = 0;
};
