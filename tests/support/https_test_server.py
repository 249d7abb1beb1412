#!/usr/bin/python3
# A local HTTPS server for the download tests: serves a folder over TLS with the test's own
# certificate, answers ranges, and plays the server faults the tests need.
#   /files/PATH          the file below the folder, with Content-Length; a Range request gets 206
#   /cut/NAME            the first request breaks off after half the file (the announced length
#                        is the whole); later requests are answered as /files/ does
#   /chunked/NAME        the file in chunks
#   /redirect/NAME       302 to /files/NAME on the same https server
#   /redirect-http/NAME  302 to http://... of the same path
#   /trickle/NAME        the file announced whole, then one byte every fifth of a second until
#                        the client goes (no single read ever waits long)
# Usage: https_test_server.py CERT KEY FOLDER
# Once it listens it prints "port N" on a line of its own and flushes it, so that the test
# that started it waits for that line rather than looking for a file.
import http.server
import os
import ssl
import sys
import time

CERT, KEY, FOLDER = sys.argv[1:4]
cut_done = set()


class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, *args):
        pass

    def file_bytes(self, name):
        # Paths below the served folder only.
        path = os.path.realpath(os.path.join(FOLDER, name))
        if not path.startswith(os.path.realpath(FOLDER) + os.sep) or not os.path.isfile(path):
            return None
        with open(path, "rb") as f:
            return f.read()

    def send_body(self, data, status=200, extra=()):
        self.send_response(status)
        self.send_header("Content-Length", str(len(data)))
        for name, value in extra:
            self.send_header(name, value)
        self.end_headers()
        self.wfile.write(data)

    def do_GET(self):
        parts = self.path.split("/", 2)
        kind, name = (parts[1], parts[2]) if len(parts) == 3 else ("", "")
        if kind == "redirect":
            self.send_response(302)
            self.send_header("Location", "/files/" + name)
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        if kind == "redirect-http":
            self.send_response(302)
            self.send_header("Location", "http://%s/files/%s" % (self.headers.get("Host"), name))
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        data = self.file_bytes(name)
        if data is None:
            self.send_body(b"not here", 404)
            return
        if kind == "chunked":
            self.send_response(200)
            self.send_header("Transfer-Encoding", "chunked")
            self.end_headers()
            for at in range(0, len(data), 7000):
                piece = data[at:at + 7000]
                self.wfile.write(b"%x\r\n" % len(piece) + piece + b"\r\n")
            self.wfile.write(b"0\r\n\r\n")
            return
        if kind == "trickle":
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            try:
                for at in range(len(data)):
                    self.wfile.write(data[at:at + 1])
                    self.wfile.flush()
                    time.sleep(0.2)
            except OSError:
                pass
            self.close_connection = True
            return
        if kind == "cut" and name not in cut_done:
            cut_done.add(name)
            self.send_response(200)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data[:len(data) // 2])
            self.wfile.flush()
            self.close_connection = True
            self.connection.shutdown(2)
            return
        ranged = self.headers.get("Range")
        if ranged and ranged.startswith("bytes=") and ranged.endswith("-"):
            first = int(ranged[6:-1])
            self.send_body(data[first:], 206, [("Content-Range", "bytes %d-%d/%d" % (first, len(data) - 1, len(data)))])
            return
        self.send_body(data)


class TlsServer(http.server.ThreadingHTTPServer):
    # The listening socket stays plain: each connection shakes hands in its own thread, so a
    # client that is slow to shake hands (a busy machine) or goes away halfway holds up no
    # other connection, as it would in the thread that accepts them all.
    daemon_threads = True
    request_queue_size = 64

    def __init__(self, address, handler, context):
        super().__init__(address, handler)
        self.context = context

    def finish_request(self, request, client_address):
        try:
            connection = self.context.wrap_socket(request, server_side=True)
        except OSError:
            return  # a refused certificate or a broken handshake ends this connection only
        try:
            self.RequestHandlerClass(connection, client_address, self)
        finally:
            connection.close()


context = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
context.load_cert_chain(CERT, KEY)
server = TlsServer(("127.0.0.1", 0), Handler, context)
print("port %d" % server.server_address[1], flush=True)
server.serve_forever()
