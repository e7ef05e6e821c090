#!/usr/bin/env python3
"""Local servers that the real-engine tests load pages from.

Generates its certificates with the openssl tool inside --dir, starts every
server on its own free port of 127.0.0.1, prints one JSON line describing
them, and serves until its standard input ends or it is told to stop.
Nothing listens on any other address.
"""

import argparse
import base64
import calendar
import hmac
import html
import http.server
import json
import os
import re
import select
import shutil
import signal
import socket
import socketserver
import ssl
import subprocess
import sys
import threading
import time
import urllib.parse

LOOPBACK = "127.0.0.1"
LOOPBACK_NAMES = {"127.0.0.1", "localhost"}
SLOW_CAP_MS = 30000
DOWNLOAD_DEFAULT = 4096
DOWNLOAD_CAP = 64 * 1024 * 1024
DOWNLOAD_CHUNK = 16 * 1024
PAUSE_CAP_MS = 1000
# Inside --dir: what every request's Cookie header was (CookieLog).
COOKIE_LOG_NAME = "cookies-seen.txt"
# Whole periods of the download pattern, so every chunk starts at offset 0.
PATTERN = bytes((i * 7 + 3) % 256 for i in range(256))


def die(what):
    """Start-up failed: one line on standard error, exit status 1."""
    sys.stderr.write("test_servers: %s\n" % what)
    sys.stderr.flush()
    os._exit(1)


# ---------------------------------------------------------------- certificates

def run_openssl(args, what, cwd=None):
    try:
        done = subprocess.run(["openssl"] + args, stdin=subprocess.DEVNULL, cwd=cwd,
                              stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    except FileNotFoundError:
        die("the openssl tool is not installed (looked in PATH)")
    except OSError as error:
        die("cannot run openssl: %s" % error)
    if done.returncode != 0:
        detail = done.stderr.decode("utf-8", "replace").strip().splitlines()
        die("openssl failed to %s: %s" % (what, detail[-1] if detail else "no message"))
    return done.stdout.decode("utf-8", "replace")


def write_text(path, text):
    try:
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
    except OSError as error:
        die("cannot write %s: %s" % (path, error.strerror or error))


EXTENSIONS = """[req]
distinguished_name = dn
prompt = no
[dn]
[ca]
basicConstraints = critical, CA:TRUE
keyUsage = critical, keyCertSign, cRLSign
subjectKeyIdentifier = hash
[server]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = IP:127.0.0.1, DNS:localhost
[wrong_host]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = serverAuth
subjectAltName = DNS:wrong.example
[client]
basicConstraints = critical, CA:FALSE
keyUsage = critical, digitalSignature
extendedKeyUsage = clientAuth
[signer]
database = signed.txt
serial = serial.txt
new_certs_dir = signed
default_md = sha256
policy = names
preserve = yes
unique_subject = no
[names]
organizationName = optional
commonName = supplied
"""


# P-256 keys: made in an instant, where RSA keys cost every test program
# seconds at start.
def self_signed(folder, config, name, subject, section, days):
    key = os.path.join(folder, name + ".key")
    pem = os.path.join(folder, name + ".pem")
    run_openssl(["req", "-x509", "-utf8", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key,
                 "-out", pem, "-days", str(days), "-subj", subject, "-config", config, "-extensions", section],
                "create the %s certificate" % name)
    return pem, key


def signed_by(folder, config, name, subject, section, ca_pem, ca_key):
    key = os.path.join(folder, name + ".key")
    csr = os.path.join(folder, name + ".csr")
    pem = os.path.join(folder, name + ".pem")
    run_openssl(["req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr,
                 "-subj", subject, "-config", config], "create the %s request" % name)
    run_openssl(["x509", "-req", "-in", csr, "-CA", ca_pem, "-CAkey", ca_key, "-set_serial",
                 "0x" + os.urandom(16).hex(), "-days", "30", "-out", pem,
                 "-extfile", config, "-extensions", section], "sign the %s certificate" % name)
    return pem, key


# A certificate for the right host whose validity lies wholly in the past or
# the future (openssl's x509 takes only a positive number of days from now,
# its ca command any dates).
def signed_for_dates(folder, config, name, subject, ca_pem, ca_key, start, end):
    key = os.path.join(folder, name + ".key")
    csr = os.path.join(folder, name + ".csr")
    pem = os.path.join(folder, name + ".pem")
    try:
        os.makedirs(os.path.join(folder, "signed"), exist_ok=True)
    except OSError as error:
        die("cannot create the folder %s: %s" % (os.path.join(folder, "signed"), error.strerror or error))
    write_text(os.path.join(folder, "signed.txt"), "")
    write_text(os.path.join(folder, "serial.txt"), os.urandom(16).hex() + "\n")
    run_openssl(["req", "-new", "-newkey", "ec", "-pkeyopt", "ec_paramgen_curve:prime256v1", "-nodes", "-keyout", key, "-out", csr,
                 "-subj", subject, "-config", config], "create the %s request" % name)
    run_openssl(["ca", "-batch", "-notext", "-config", config, "-name", "signer", "-cert", ca_pem, "-keyfile", ca_key,
                 "-in", csr, "-out", pem, "-startdate", start, "-enddate", end,
                 "-extfile", config, "-extensions", "server"], "sign the %s certificate" % name,
                cwd=folder)  # The signer's files are named relative to it.
    return pem, key


def openssl_date(text):
    # openssl prints dates in GMT as "Dec 16 14:14:05 2026 GMT"; month names
    # are English whatever the locale, so they are looked up here.
    months = ["Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"]
    parts = text.split()
    if len(parts) != 5 or parts[0] not in months or parts[4] != "GMT":
        die("openssl printed a date this program cannot read: %r" % text)
    hour, minute, second = (int(x) for x in parts[2].split(":"))
    return calendar.timegm((int(parts[3]), months.index(parts[0]) + 1, int(parts[1]),
                            hour, minute, second, 0, 0, 0))


def certificate_facts(pem, der):
    run_openssl(["x509", "-in", pem, "-outform", "DER", "-out", der], "convert %s to DER" % pem)
    # RFC 2253 escaping in the certificate's own order, characters beyond
    # ASCII as UTF-8: the form GnuTLS (and so GIO and the web engine on it)
    # reports names in.
    printed = run_openssl(["x509", "-in", pem, "-noout", "-nameopt", "RFC2253,-dn_rev,-esc_msb", "-subject",
                           "-issuer", "-serial", "-startdate", "-enddate"], "read %s" % pem)
    fields = {}
    for line in printed.splitlines():
        key, _, value = line.partition("=")
        fields[key.strip()] = value.strip()
    try:
        facts = {"pem": pem, "der": der, "subject": fields["subject"], "issuer": fields["issuer"],
                 "serial": fields["serial"].upper(), "not_before": fields["notBefore"],
                 "not_after": fields["notAfter"]}
    except KeyError as missing:
        die("openssl did not print the %s of %s" % (missing, pem))
    facts["not_before_unix"] = openssl_date(facts["not_before"])
    facts["not_after_unix"] = openssl_date(facts["not_after"])
    return facts


def make_certificates(folder):
    if shutil.which("openssl") is None:
        die("the openssl tool is not installed (looked in PATH)")
    try:
        os.makedirs(folder, exist_ok=True)
    except OSError as error:
        die("cannot create the folder %s: %s" % (folder, error.strerror or error))
    if not os.access(folder, os.W_OK | os.X_OK):
        die("the folder %s is not writable" % folder)
    config = os.path.join(folder, "openssl.cnf")
    write_text(config, EXTENSIONS)

    ca_pem, ca_key = self_signed(folder, config, "test_ca", "/O=Korvel Test/CN=Korvel Test CA", "ca", 3650)
    # A name beyond ASCII, as real certificates have: the pages that show it
    # must keep its characters.
    ss_pem, ss_key = self_signed(folder, config, "self_signed", "/C=DE/O=Korvel Test/CN=Korvel Prüfserver 测试",
                                 "server", 30)
    wh_pem, wh_key = signed_by(folder, config, "wrong_host", "/O=Korvel Test/CN=wrong.example",
                               "wrong_host", ca_pem, ca_key)
    ex_pem, ex_key = signed_for_dates(folder, config, "expired", "/O=Korvel Test/CN=Korvel Expired",
                                      ca_pem, ca_key, "20200101000000Z", "20200201000000Z")
    ny_pem, ny_key = signed_for_dates(folder, config, "not_yet_valid", "/O=Korvel Test/CN=Korvel Not Yet Valid",
                                      ca_pem, ca_key, "20900101000000Z", "20900201000000Z")
    cca_pem, cca_key = self_signed(folder, config, "client_ca", "/O=Korvel Test/CN=Korvel Test Client CA",
                                   "ca", 3650)
    cl_pem, cl_key = signed_by(folder, config, "client", "/O=Korvel Test/CN=Korvel Test Client",
                               "client", cca_pem, cca_key)
    p12 = os.path.join(folder, "client.p12")
    # No password at all: neither the key nor the certificate is encrypted.
    # The client CA stays out: the server knows it, and GIO's PKCS#12 import
    # leaks the chain it builds from one.
    run_openssl(["pkcs12", "-export", "-in", cl_pem, "-inkey", cl_key,
                 "-name", "Korvel Test Client", "-keypbe", "NONE", "-certpbe", "NONE", "-nomac",
                 "-passout", "pass:", "-out", p12], "pack the client certificate as PKCS#12")
    client = certificate_facts(cl_pem, os.path.join(folder, "client.der"))

    return {
        "files": {"self_signed": (ss_pem, ss_key), "wrong_host": (wh_pem, wh_key), "expired": (ex_pem, ex_key),
                  "not_yet_valid": (ny_pem, ny_key), "client_ca": cca_pem},
        "json": {
            "self_signed": certificate_facts(ss_pem, os.path.join(folder, "self_signed.der")),
            "wrong_host": certificate_facts(wh_pem, os.path.join(folder, "wrong_host.der")),
            "expired": certificate_facts(ex_pem, os.path.join(folder, "expired.der")),
            "not_yet_valid": certificate_facts(ny_pem, os.path.join(folder, "not_yet_valid.der")),
            "client": {"pem": cl_pem, "key": cl_key, "p12": p12, "subject": client["subject"]},
            "client_ca": {"pem": cca_pem},
            "ca": {"pem": ca_pem},
        },
    }


# ---------------------------------------------------------------- helpers

def basic_pair(header_value):
    """The user:password pair of a Basic credential, or None."""
    if not header_value:
        return None
    scheme, _, token = header_value.strip().partition(" ")
    if scheme.lower() != "basic":
        return None
    try:
        return base64.b64decode(token.strip(), validate=True).decode("utf-8")
    except (ValueError, UnicodeDecodeError):
        return None


def pair_matches(header_value, user, password):
    given = basic_pair(header_value)
    if given is None:
        return False
    return hmac.compare_digest(given.encode("utf-8"), ("%s:%s" % (user, password)).encode("utf-8"))


def script_literal(value):
    """A JavaScript string literal that cannot end the script element."""
    text = json.dumps(value, ensure_ascii=True)
    return text.replace("<", "\\u003c").replace(">", "\\u003e").replace("&", "\\u0026")


def link_target_allowed(url):
    # A link or popup target is there to be navigated to, never to run script.
    cleaned = "".join(ch for ch in url if ch > " ").lower()
    return not (cleaned.startswith("javascript:") or cleaned.startswith("vbscript:"))


def int_param(query, name, default, low, high):
    values = query.get(name)
    if not values:
        return default
    try:
        number = int(values[0])
    except ValueError:
        return None
    return max(low, min(high, number))


def html_page(title, body="", head=""):
    text = ("<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>%s</title>%s</head>\n"
            "<body>%s</body></html>\n") % (html.escape(title), head, body)
    return text.encode("utf-8")


START_PAGE_COLOUR = "#0f766e"
START_PAGE_COOKIES = [("Set-Cookie", "korvel_kept=1; Max-Age=86400; Path=/"),
                      ("Set-Cookie", "korvel_session=1; Path=/")]
# The start page's ways of opening pages in new windows, each a box of its own
# in the middle of the page, below its top row and above its bottom: a link, a
# button that opens one page by script, and one that tries to open two hundred
# in one click, the first of a chain of pages (/chain) that each open the next
# when clicked.
START_PAGE_OPENERS = (
    '<a id="open-link" target="_blank" href="/page?title=Opened%%20by%%20link&amp;bg=7c3aed" style="%s;top:200px">'
    'Open by link</a>'
    '<button id="open-script" style="%s;top:320px" '
    'onclick="window.open(\'/page?title=Opened%%20by%%20script&amp;bg=b45309\')">Open by script</button>'
    '<button id="open-many" style="%s;top:440px" '
    'onclick="for (let n = 1; n &lt;= 200; ++n) window.open(\'/chain?n=\' + n)">'
    'Open 200 by script</button>')
# A chain page's colour tells an odd number from an even one, so a test sees
# the next page arrive.
CHAIN_COLOURS = ("#9d174d", "#1d4ed8")  # odd, even
CHAIN_CAP = 1000
WINDOW_OPEN_CAP = 1000
OPENER_BOX = ("position:fixed;left:calc(50% - 120px);width:240px;height:60px;margin:0;padding:0;border:0;"
              "background:#f8fafc;color:#0f172a;font:20px sans-serif;text-align:center;line-height:60px;display:block")
FILL = "display:block;position:fixed;left:5%;top:5%;width:90%;height:90%;font-size:32px"


def disposition(name):
    # The plain filename= keeps to printable ASCII; filename* carries the rest.
    plain = "".join(ch if " " <= ch <= "~" else "_" for ch in name)
    plain = plain.replace("\\", "\\\\").replace('"', '\\"')
    value = 'attachment; filename="%s"' % plain
    if any(ord(ch) > 126 for ch in name):
        value += "; filename*=UTF-8''" + urllib.parse.quote(name, safe="")
    return value


# ---------------------------------------------------------------- web server

class QuietServerMixin:
    daemon_threads = True
    allow_reuse_address = False

    def handle_error(self, request, client_address):
        # A client that goes away mid-response is ordinary for a browser.
        kind = sys.exc_info()[0]
        if kind is not None and issubclass(kind, OSError):
            return
        super().handle_error(request, client_address)


class CookieLog:
    """One line per request any web server answered, "target<TAB>Cookie
    header", appended to a file that tests read."""

    def __init__(self, path):
        self.path = path
        self.lock = threading.Lock()
        write_text(path, "")

    def record(self, target, cookie):
        line = "%s\t%s\n" % (target, cookie.replace("\r", " ").replace("\n", " "))
        with self.lock:
            try:
                with open(self.path, "a", encoding="utf-8") as out:
                    out.write(line)
            except OSError as error:
                sys.stderr.write("test_servers: cannot write %s: %s\n" % (self.path, error.strerror or error))


class WebServer(QuietServerMixin, socketserver.ThreadingMixIn, http.server.HTTPServer):
    def __init__(self, settings, cookie_log, tls_context=None):
        self.settings = settings
        self.cookie_log = cookie_log
        self.tls_context = tls_context
        super().__init__((LOOPBACK, 0), WebHandler)

    def finish_request(self, request, client_address):
        if self.tls_context is None:
            super().finish_request(request, client_address)
            return
        # The handshake runs on the request's own thread, so a client that
        # stalls in it holds up nobody else.
        try:
            request.settimeout(30)
            request = self.tls_context.wrap_socket(request, server_side=True)
        except (ssl.SSLError, OSError):
            request.close()
            return
        try:
            super().finish_request(request, client_address)
            # End with close_notify: strict clients take a bare close for a
            # truncated answer. The peer's own close_notify is not awaited long.
            request.settimeout(1)
            request.unwrap().close()
        except (ssl.SSLError, OSError, ValueError):
            pass
        finally:
            request.close()


class QuietHandler(http.server.BaseHTTPRequestHandler):
    """Speaks HTTP/1.1, names itself only by server_version, logs nothing."""
    protocol_version = "HTTP/1.1"

    def version_string(self):
        return self.server_version

    def log_message(self, format, *args):
        pass


class WebHandler(QuietHandler):
    server_version = "KorvelTestServer/1"

    def do_GET(self):
        self.route(send_body=True)

    def do_HEAD(self):
        self.route(send_body=False)

    def do_POST(self):
        length = self.headers.get("Content-Length")
        if length and length.isdigit():
            remaining = int(length)
            while remaining > 0:
                block = self.rfile.read(min(remaining, 65536))
                if not block:
                    break
                remaining -= len(block)
        self.route(send_body=True)

    # -- answers

    def answer(self, status, body, content_type="text/html; charset=utf-8", headers=(), send_body=True):
        self.send_response(status)
        self.send_header("Content-Type", content_type)
        self.send_header("Cache-Control", "no-store")
        for name, value in headers:
            self.send_header(name, value)
        no_body = status in (204, 304)
        self.send_header("Content-Length", "0" if no_body else str(len(body)))
        self.end_headers()
        if send_body and not no_body:
            self.wfile.write(body)

    def page(self, title, body="", head="", status=200, headers=(), send_body=True):
        self.answer(status, html_page(title, body, head), headers=headers, send_body=send_body)

    def bad_request(self, why, send_body):
        self.page("Bad request", "<p>%s</p>" % html.escape(why), status=400, send_body=send_body)

    # -- routes

    def route(self, send_body):
        parsed = urllib.parse.urlsplit(self.path)
        path = parsed.path
        query = urllib.parse.parse_qs(parsed.query, keep_blank_values=True)
        settings = self.server.settings

        self.server.cookie_log.record(self.path, self.headers.get("Cookie", ""))
        if path == "/":
            # The program's start page: one colour below any title, so a
            # test can tell from the screen's pixels that it was rendered,
            # and in its middle a link and a button that open new windows.
            # It logs in as a service does: a cookie kept for a day and one
            # for the session.
            self.page("Start page", START_PAGE_OPENERS % (OPENER_BOX, OPENER_BOX, OPENER_BOX),
                      head="<style>html,body{margin:0;height:100%%;background:%s}</style>" % START_PAGE_COLOUR,
                      headers=START_PAGE_COOKIES, send_body=send_body)
        elif path == "/page":
            title = query.get("title", ["Test page"])[0]
            # bg: a background colour as six hex digits, so that a test can
            # tell the page from the screen's pixels.
            background = query.get("bg", [""])[0]
            if background and not re.fullmatch(r"[0-9a-fA-F]{6}", background):
                return self.bad_request("bg must be six hex digits", send_body)
            head = "<style>html{background:#%s}</style>" % background if background else ""
            self.page(title, "<h1>%s</h1>" % html.escape(title), head=head, send_body=send_body)
        elif path == "/redirect":
            # A 302 to a path of this same server.
            target = query.get("to", ["/page?title=Redirected"])[0]
            if not target.startswith("/") or target.startswith("//"):
                return self.bad_request("to must be a path on this server", send_body)
            self.page("Redirecting", status=302, headers=[("Location", target)], send_body=send_body)
        elif path == "/redirect-loop":
            self.page("Redirecting", status=302, headers=[("Location", "/redirect-loop")], send_body=send_body)
        elif path == "/slow":
            ms = int_param(query, "ms", 0, 0, SLOW_CAP_MS)
            if ms is None:
                return self.bad_request("ms must be a number", send_body)
            time.sleep(ms / 1000.0)
            self.page("Slow page", "<h1>Slow page</h1><p>%d ms</p>" % ms, send_body=send_body)
        elif path.startswith("/status/"):
            code = path[len("/status/"):]
            if not (code.isdigit() and len(code) == 3 and 200 <= int(code) <= 599):
                return self.not_found(send_body)
            title = "Status %s" % code
            self.page(title, "<h1>%s</h1>" % title, status=int(code), send_body=send_body)
        elif path == "/auth/basic":
            if pair_matches(self.headers.get("Authorization"), settings.user, settings.password):
                self.page("Authenticated", "<h1>Authenticated</h1>", send_body=send_body)
            else:
                self.page("Authentication required", "<h1>Authentication required</h1>", status=401,
                          headers=[("WWW-Authenticate", 'Basic realm="korvel-test"')], send_body=send_body)
        elif path.startswith("/download/") and len(path) > len("/download/"):
            self.download(urllib.parse.unquote(path[len("/download/"):]), query, send_body)
        elif path == "/popup/window-open":
            self.window_open(query, send_body)
        elif path == "/chain":
            self.chain_page(query, send_body)
        elif path == "/popup/blank-link":
            target = query.get("target", ["/page?title=Target"])[0]
            if not link_target_allowed(target):
                return self.bad_request("the target may not be a script URL", send_body)
            body = '<a id="link" target="_blank" href="%s" style="%s">Open in a new tab</a>' % (
                html.escape(target), FILL)
            self.page("Blank link", body, send_body=send_body)
        elif path == "/links":
            target = query.get("target", ["/page?title=Target"])[0]
            if not link_target_allowed(target):
                return self.bad_request("the target may not be a script URL", send_body)
            body = '<a id="link" href="%s" style="%s">Link</a>' % (html.escape(target), FILL)
            self.page("Links", body, send_body=send_body)
        elif path == "/iframe-fail":
            port = int_param(query, "port", None, 0, 65536)
            if port is None or not 1 <= port <= 65535:
                return self.bad_request("port must be a port number", send_body)
            body = ('<h1>Frame host</h1><iframe id="frame" src="http://127.0.0.1:%d/page" '
                    'width="600" height="300"></iframe>') % port
            self.page("Frame host", body, send_body=send_body)
        elif path == "/scheme":
            uri = query.get("uri", [""])[0]
            if not uri or not link_target_allowed(uri):
                return self.bad_request("uri must be a non-script URI", send_body)
            body = '<a id="link" href="%s" style="%s">%s</a>' % (html.escape(uri), FILL, html.escape(uri))
            self.page("Scheme link", body, send_body=send_body)
        elif path == "/by-script":
            self.by_script(query, send_body)
        elif path == "/with-script":
            # A page with a script of its own and one it loads; the inline one
            # tells the console how often the loaded one ran.
            self.page("With script", '<script>console.error("script runs: " + (window.scriptRuns || 0));</script>',
                      head='<script src="/script.js"></script>', send_body=send_body)
        elif path == "/with-icons":
            self.page("With icons", "<h1>With icons</h1>",
                      head='<link rel="icon" href="/icon.png"><link rel="stylesheet" href="/none.css">'
                           '<link rel="Shortcut Icon" href="/shortcut.ico">', send_body=send_body)
        elif path == "/script.js":
            self.answer(200, b"window.scriptRuns = (window.scriptRuns || 0) + 1;\n", "text/javascript",
                        send_body=send_body)
        elif path == "/echo-headers":
            seen = {}
            for name, value in self.headers.items():
                seen[name] = seen[name] + ", " + value if name in seen else value
            body = json.dumps(seen, ensure_ascii=False, indent=1).encode("utf-8")
            self.answer(200, body, "application/json; charset=utf-8", send_body=send_body)
        else:
            self.not_found(send_body)

    def not_found(self, send_body):
        self.page("Not found", "<h1>Not found</h1>", status=404, send_body=send_body)

    def window_open(self, query, send_body):
        target = query.get("target", ["/page?title=Popup"])[0]
        if not link_target_allowed(target):
            return self.bad_request("the target may not be a script URL", send_body)
        auto = query.get("auto", ["0"])[0] == "1"
        count = int_param(query, "count", 1, 1, WINDOW_OPEN_CAP)
        if count is None:
            return self.bad_request("count must be a number", send_body)
        script = ("<script>\nconst target = %s;\n"
                  "function openTarget() { for (let n = 0; n < %d; ++n) window.open(target); }\n"
                  "document.addEventListener('DOMContentLoaded', () => {\n"
                  "  document.getElementById('open').addEventListener('click', openTarget);\n"
                  "});\n%s</script>") % (script_literal(target), count,
                                         "window.addEventListener('load', openTarget);\n" if auto else "")
        body = '<button id="open" style="%s">Open a window</button>' % FILL
        self.page("Window open", body, head=script, send_body=send_body)

    def by_script(self, query, send_body):
        # A hostile page: on load or on a click anywhere in it, it goes for
        # `target` `count` times (every `every_ms`, or all at once) by
        # window.open, a location change or a hidden iframe. Any address,
        # script ones included: what the browser does with it is the test.
        target = query.get("target", [""])[0]
        how = query.get("how", ["window-open"])[0]
        on = query.get("on", ["click"])[0]
        count = int_param(query, "count", 1, 1, 200)
        every = int_param(query, "every_ms", 0, 0, 1000)
        if not target or how not in ("window-open", "location", "frame") or on not in ("load", "click") \
                or count is None or every is None:
            return self.bad_request("target, how (window-open, location, frame), on (load, click), "
                                    "count and every_ms", send_body)
        script = ("<script>\nconst target = %s, how = %s, count = %d, every = %d;\n"
                  "function once() {\n"
                  "  if (how === 'window-open') { window.open(target); return; }\n"
                  "  if (how === 'location') { window.location.href = target; return; }\n"
                  "  const frame = document.createElement('iframe');\n"
                  "  frame.style.display = 'none';\n"
                  "  frame.src = target;\n"
                  "  document.body.appendChild(frame);\n"
                  "}\n"
                  "function go() {\n"
                  "  if (every === 0) { for (let n = 0; n < count; ++n) once(); return; }\n"
                  "  let done = 0;\n"
                  "  const timer = setInterval(() => { once(); if (++done === count) clearInterval(timer); }, every);\n"
                  "}\n"
                  "document.addEventListener('DOMContentLoaded', () => {\n"
                  "  document.getElementById('go').addEventListener('click', go);\n"
                  "});\n%s</script>") % (script_literal(target), script_literal(how), count, every,
                                         "window.addEventListener('load', go);\n" if on == "load" else "")
        body = '<button id="go" style="%s">Go</button>' % FILL
        self.page("By script", body, head=script, send_body=send_body)

    def chain_page(self, query, send_body):
        number = int_param(query, "n", 1, 1, CHAIN_CAP)
        if number is None:
            return self.bad_request("n must be a number", send_body)
        colour = CHAIN_COLOURS[number % 2 == 0]
        body = ('<button id="next" style="%s;background:%s;color:#ffffff" '
                'onclick="window.open(\'/chain?n=%d\')">Open tab %d</button>') % (
                    FILL, colour, number + 1, number + 1)
        self.page("Tab %d" % number, body, head="<style>body { background: %s; }</style>" % colour,
                  send_body=send_body)

    def download(self, name, query, send_body):
        size = int_param(query, "size", DOWNLOAD_DEFAULT, 0, DOWNLOAD_CAP)
        pause_ms = int_param(query, "pause_ms", 0, 0, PAUSE_CAP_MS)
        if size is None or pause_ms is None:
            return self.bad_request("size and pause_ms must be numbers", send_body)
        self.send_response(200)
        self.send_header("Content-Type", "application/octet-stream")
        self.send_header("Content-Disposition", disposition(name))
        self.send_header("Content-Length", str(size))
        self.send_header("Cache-Control", "no-store")
        self.end_headers()
        if not send_body:
            return
        chunk = PATTERN * (DOWNLOAD_CHUNK // len(PATTERN))
        sent = 0
        while sent < size:
            part = chunk[: min(len(chunk), size - sent)]
            self.wfile.write(part)
            self.wfile.flush()
            sent += len(part)
            if pause_ms and sent < size:
                time.sleep(pause_ms / 1000.0)


# ---------------------------------------------------------------- proxy

class ProxyServer(QuietServerMixin, socketserver.ThreadingMixIn, http.server.HTTPServer):
    def __init__(self, settings):
        self.settings = settings
        super().__init__((LOOPBACK, 0), ProxyHandler)


HOP_BY_HOP = {"proxy-authorization", "proxy-connection", "connection", "keep-alive", "te",
              "trailer", "upgrade"}


class ProxyHandler(QuietHandler):
    server_version = "KorvelTestProxy/1"

    def refuse(self, status, title, headers=()):
        body = html_page(title, "<h1>%s</h1>" % html.escape(title))
        self.send_response(status)
        for name, value in headers:
            self.send_header(name, value)
        self.send_header("Content-Type", "text/html; charset=utf-8")
        self.send_header("Content-Length", str(len(body)))
        self.send_header("Connection", "close")
        self.end_headers()
        self.wfile.write(body)
        self.close_connection = True

    def authorised(self):
        settings = self.server.settings
        if pair_matches(self.headers.get("Proxy-Authorization"), settings.proxy_user, settings.proxy_password):
            return True
        self.refuse(407, "Proxy authentication required",
                    [("Proxy-Authenticate", 'Basic realm="korvel-proxy"')])
        return False

    def open_target(self, host, port):
        # The proxy only reaches the loopback servers: tests never leave the machine.
        if host not in LOOPBACK_NAMES:
            self.refuse(403, "Only loopback targets are served")
            return None
        try:
            return socket.create_connection((LOOPBACK, port), timeout=30)
        except OSError:
            self.refuse(502, "Target not reachable")
            return None

    def do_CONNECT(self):
        if not self.authorised():
            return
        host, _, port = self.path.rpartition(":")
        if not port.isdigit() or not host:
            return self.refuse(400, "Bad request")
        upstream = self.open_target(host.strip("[]"), int(port))
        if upstream is None:
            return
        self.send_response(200, "Connection Established")
        self.end_headers()
        self.wfile.flush()
        self.close_connection = True
        relay(self.connection, upstream)

    def forward(self):
        if not self.authorised():
            return
        target = urllib.parse.urlsplit(self.path)
        if target.scheme != "http" or not target.hostname:
            return self.refuse(400, "Bad request")
        try:
            port = target.port or 80
        except ValueError:
            return self.refuse(400, "Bad request")
        upstream = self.open_target(target.hostname, port)
        if upstream is None:
            return
        with upstream:
            origin_form = urllib.parse.urlunsplit(("", "", target.path or "/", target.query, ""))
            lines = ["%s %s HTTP/1.1" % (self.command, origin_form)]
            for name, value in self.headers.items():
                if name.lower() not in HOP_BY_HOP:
                    lines.append("%s: %s" % (name, value))
            lines.append("Connection: close")
            head = ("\r\n".join(lines) + "\r\n\r\n").encode("latin-1", "replace")
            try:
                upstream.sendall(head)
                length = self.headers.get("Content-Length")
                if length and length.isdigit():
                    remaining = int(length)
                    while remaining > 0:
                        block = self.rfile.read(min(remaining, 65536))
                        if not block:
                            break
                        upstream.sendall(block)
                        remaining -= len(block)
                # The origin closes when done, so its answer is copied as is.
                while True:
                    block = upstream.recv(65536)
                    if not block:
                        break
                    self.wfile.write(block)
            except OSError:
                pass
        self.close_connection = True

    do_GET = forward
    do_HEAD = forward
    do_POST = forward
    do_PUT = forward
    do_DELETE = forward
    do_OPTIONS = forward


def relay(client, upstream):
    sockets = [client, upstream]
    try:
        while True:
            readable, _, broken = select.select(sockets, [], sockets, 60)
            if broken or not readable:
                return
            for source in readable:
                block = source.recv(65536)
                if not block:
                    return
                (upstream if source is client else client).sendall(block)
    except OSError:
        pass
    finally:
        upstream.close()


# ---------------------------------------------------------------- start-up

def tls_context(pem, key, client_ca=None):
    context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    context.load_cert_chain(pem, key)
    # No session resumption: every connection shows its certificate and asks
    # for the client's again, so certificate checks never depend on what an
    # earlier connection left behind.
    context.options |= ssl.OP_NO_TICKET
    context.num_tickets = 0
    if client_ca is not None:
        context.verify_mode = ssl.CERT_REQUIRED
        context.load_verify_locations(client_ca)
        # With TLS 1.2 a missing client certificate fails the handshake itself
        # rather than the first read after it.
        context.maximum_version = ssl.TLSVersion.TLSv1_2
    return context


def closed_port():
    probe = socket.socket(socket.AF_INET, socket.SOCK_STREAM)
    try:
        probe.bind((LOOPBACK, 0))
        return probe.getsockname()[1]
    finally:
        probe.close()


def start_servers(settings, files, log):
    servers = {}
    try:
        servers["http"] = WebServer(settings, log)
        servers["https"] = WebServer(settings, log, tls_context(*files["self_signed"]))
        servers["https_wrong_host"] = WebServer(settings, log, tls_context(*files["wrong_host"]))
        servers["https_expired"] = WebServer(settings, log, tls_context(*files["expired"]))
        servers["https_not_yet_valid"] = WebServer(settings, log, tls_context(*files["not_yet_valid"]))
        servers["https_client_cert"] = WebServer(
            settings, log, tls_context(*files["self_signed"], client_ca=files["client_ca"]))
        servers["proxy"] = ProxyServer(settings)
        refused = closed_port()
    except (OSError, ssl.SSLError) as error:
        die("cannot listen on %s: %s" % (LOOPBACK, error))
    ports = {name: server.server_address[1] for name, server in servers.items()}
    ports["refused"] = refused
    return servers, ports


def parse_arguments(argv):
    parser = argparse.ArgumentParser(description="Local servers for the real-engine tests.")
    parser.add_argument("--dir", required=True, help="scratch folder for the certificates")
    parser.add_argument("--user", default="korvel")
    parser.add_argument("--password", default="secret")
    parser.add_argument("--proxy-user", default="proxyuser")
    parser.add_argument("--proxy-password", default="proxysecret")
    return parser.parse_args(argv)


def main(argv):
    settings = parse_arguments(argv)
    stop = threading.Event()
    signal.signal(signal.SIGTERM, lambda *_: stop.set())
    signal.signal(signal.SIGINT, lambda *_: stop.set())
    certificates = make_certificates(os.path.abspath(settings.dir))
    cookie_log = os.path.join(os.path.abspath(settings.dir), COOKIE_LOG_NAME)
    servers, ports = start_servers(settings, certificates["files"], CookieLog(cookie_log))

    threads = []
    for server in servers.values():
        thread = threading.Thread(target=server.serve_forever, kwargs={"poll_interval": 0.2}, daemon=True)
        thread.start()
        threads.append(thread)

    def watch_input():
        # The raw descriptor, not sys.stdin: a thread still blocked in a
        # buffered read would hold its lock while the interpreter shuts down.
        try:
            while os.read(0, 4096):
                pass
        except OSError:
            pass
        stop.set()

    threading.Thread(target=watch_input, daemon=True).start()

    report = {
        "ports": ports,
        "certificates": certificates["json"],
        "cookie_log": cookie_log,
        "credentials": {"user": settings.user, "password": settings.password,
                        "proxy_user": settings.proxy_user, "proxy_password": settings.proxy_password},
    }
    try:
        sys.stdout.write(json.dumps(report) + "\n")
        sys.stdout.flush()
    except OSError:
        stop.set()

    while not stop.wait(0.5):
        pass
    for server in servers.values():
        server.shutdown()
        server.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
