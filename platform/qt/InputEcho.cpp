#include "platform/qt/InputEcho.h"

#include "platform/posix/SystemLibrary.h"

#include <QAbstractNativeEventFilter>
#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QObject>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <qguiapplication_platform.h>

namespace qlx::platform {
namespace {

// The X protocol's client message as the server sends it (32 bytes), the only event read here.
struct TEchoClientMessage {
  uint8_t ResponseType;
  uint8_t Format;
  uint16_t Sequence;
  uint32_t Window;
  uint32_t Type;
  uint32_t Data[5];
};
constexpr uint8_t kClientMessageEvent = 33;
constexpr uint32_t kCardinalAtom = 6;
constexpr uint8_t kReplaceProperty = 0;
constexpr int kEchoAnswerEvent = 1000 + 19;

// The X client library's functions the answer needs: the toolkit has the library loaded on
// an X display, so it is found there rather than linked into every run of the program.
struct TEchoXcbFunctions {
  struct TCookie {
    unsigned int Sequence;
  };
  struct TAtomReply {
    uint8_t ResponseType, Pad;
    uint16_t Sequence;
    uint32_t Length;
    uint32_t Atom;
  };
  TCookie (*InternAtom)(xcb_connection_t*, uint8_t, uint16_t, const char*) = nullptr;
  TAtomReply* (*InternAtomReply)(xcb_connection_t*, TCookie, void**) = nullptr;
  TCookie (*ChangeProperty)(xcb_connection_t*, uint8_t, uint32_t, uint32_t, uint32_t, uint8_t, uint32_t,
                            const void*) = nullptr;
  int (*Flush)(xcb_connection_t*) = nullptr;

  bool Find() {
    void* library = OpenSystemLibrary("libxcb.so.1");
    return FindLibraryFunction(library, "xcb_intern_atom", InternAtom) &&
           FindLibraryFunction(library, "xcb_intern_atom_reply", InternAtomReply) &&
           FindLibraryFunction(library, "xcb_change_property", ChangeProperty) &&
           FindLibraryFunction(library, "xcb_flush", Flush);
  }
};

// One request waiting for its answer: its number and the window that wants it.
struct TEchoRequest {
  uint32_t Number;
  uint32_t AnswerWindow;
};

class TInputEcho final : public QObject, public QAbstractNativeEventFilter {
 public:
  TInputEcho(xcb_connection_t* connection, const TEchoXcbFunctions& xcb) : Connection(connection), Xcb(xcb) {
    static const char name[] = "_QLX_INPUT_ECHO";
    TEchoXcbFunctions::TAtomReply* reply =
        Xcb.InternAtomReply(Connection, Xcb.InternAtom(Connection, 0, uint16_t(sizeof name - 1), name), nullptr);
    if (reply) EchoAtom = reply->Atom;
    std::free(reply);
  }
  bool Ready() const { return EchoAtom != 0; }

  // The message comes while the toolkit reads the display's events; the events read before it
  // (the keys) are handed to the windows right after. The answer goes out as a posted event of
  // the lowest priority, so the work those keys posted is done before it too.
  bool nativeEventFilter(const QByteArray& type, void* message, qintptr*) override {
    if (type != "xcb_generic_event_t") return false;
    const auto* event = static_cast<const TEchoClientMessage*>(message);
    if ((event->ResponseType & 0x7f) != kClientMessageEvent || event->Type != EchoAtom || event->Format != 32)
      return false;
    auto* answer = new TEchoAnswer(TEchoRequest{event->Data[0], event->Data[1]});
    QCoreApplication::postEvent(this, answer, Qt::LowEventPriority);
    return true;
  }

  void customEvent(QEvent* event) override {
    if (event->type() != QEvent::Type(kEchoAnswerEvent)) return;
    const TEchoRequest request = static_cast<TEchoAnswer*>(event)->Request;
    Xcb.ChangeProperty(Connection, kReplaceProperty, request.AnswerWindow, EchoAtom, kCardinalAtom, 32, 1,
                       &request.Number);
    Xcb.Flush(Connection);
  }

 private:
  struct TEchoAnswer final : QEvent {
    explicit TEchoAnswer(TEchoRequest request) : QEvent(QEvent::Type(kEchoAnswerEvent)), Request(request) {}
    TEchoRequest Request;
  };

  xcb_connection_t* Connection;
  TEchoXcbFunctions Xcb;
  uint32_t EchoAtom = 0;
};

std::unique_ptr<TInputEcho> gInputEcho;

}  // namespace

void InstallInputEcho() {
  auto* application = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  if (gInputEcho || !application) return;
  auto* x11 = application->nativeInterface<QNativeInterface::QX11Application>();
  TEchoXcbFunctions xcb;
  if (!x11 || !x11->connection() || !xcb.Find()) return;
  auto echo = std::make_unique<TInputEcho>(x11->connection(), xcb);
  if (!echo->Ready()) return;
  application->installNativeEventFilter(echo.get());
  gInputEcho = std::move(echo);
}

void RemoveInputEcho() { gInputEcho.reset(); }

}  // namespace qlx::platform
