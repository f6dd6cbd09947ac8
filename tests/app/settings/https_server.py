"""A loopback HTTPS server for the update check's tests.

    https_server.py <folder>

Makes two throwaway certificate authorities with openssl in <folder>/tls (ca.pem signs the
server's certificate for 127.0.0.1, other-ca.pem signs nothing), serves the files of
<folder>/www on a free port of 127.0.0.1 and prints "PORT <n>" once it listens. Beside the
files it answers:
    /chunked/<name>  the file <name> in chunked transfer encoding, without a length
    /stall           headers announcing 1 MB, 100 bytes, then nothing for 60 s
    /empty           200 with an empty body
Runs until killed.
"""
import http.server
import os
import socketserver
import ssl
import subprocess
import sys
import time

folder = sys.argv[1]
tls = os.path.join(folder, "tls")
www = os.path.join(folder, "www")
os.makedirs(tls, exist_ok=True)
os.makedirs(www, exist_ok=True)


def openssl(*args):
    subprocess.run(["openssl", *args], check=True, capture_output=True)


def authority(name):
    key, pem = os.path.join(tls, name + ".key"), os.path.join(tls, name + ".pem")
    openssl("req", "-x509", "-newkey", "rsa:2048", "-nodes", "-keyout", key, "-out", pem, "-days", "2",
            "-subj", "/CN=" + name, "-addext", "basicConstraints=critical,CA:TRUE",
            "-addext", "keyUsage=critical,keyCertSign,cRLSign")
    return key, pem


ca_key, ca_pem = authority("ca")
authority("other-ca")
server_key, server_csr = os.path.join(tls, "server.key"), os.path.join(tls, "server.csr")
server_pem, extensions = os.path.join(tls, "server.pem"), os.path.join(tls, "server.ext")
with open(extensions, "w") as f:
    f.write("subjectAltName=IP:127.0.0.1\nbasicConstraints=CA:FALSE\nextendedKeyUsage=serverAuth\n")
openssl("req", "-newkey", "rsa:2048", "-nodes", "-keyout", server_key, "-out", server_csr, "-subj", "/CN=127.0.0.1")
openssl("x509", "-req", "-in", server_csr, "-CA", ca_pem, "-CAkey", ca_key, "-CAcreateserial", "-out", server_pem,
        "-days", "2", "-extfile", extensions)


class Handler(http.server.SimpleHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def __init__(self, *args, **kwargs):
        super().__init__(*args, directory=www, **kwargs)

    def log_message(self, *args):
        pass

    def do_GET(self):
        if self.path == "/stall":
            self.send_response(200)
            self.send_header("Content-Length", str(1 << 20))
            self.end_headers()
            self.wfile.write(b"x" * 100)
            self.wfile.flush()
            time.sleep(60)
            return
        if self.path == "/empty":
            self.send_response(200)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if self.path.startswith("/chunked/"):
            path = os.path.join(www, os.path.basename(self.path))
            if not os.path.isfile(path):
                self.send_error(404)
                return
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            with open(path, "rb") as f:
                while True:
                    block = f.read(65536)
                    if not block:
                        break
                    self.wfile.write(b"%x\r\n%s\r\n" % (len(block), block))
            self.wfile.write(b"0\r\n\r\n")
            return
        super().do_GET()


class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True


server = Server(("127.0.0.1", 0), Handler)
context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(server_pem, server_key)
server.socket = context.wrap_socket(server.socket, server_side=True)
print("PORT", server.server_address[1], flush=True)
server.serve_forever()
