// The page's command channel: the injected bridge script and the message handler that answers
// every call through the command router.
#pragma once

#include <webkit2/webkit2.h>

#include <memory>
#include <string>

#include "shell/command_router.h"

namespace shell {

class Bridge {
 public:
  // Installs the script and the handler on `manager`. `view` is asked for the calling page's
  // address; `window_label` is the label of the window that holds it.
  Bridge(WebKitUserContentManager* manager, WebKitWebView* view, std::string window_label,
         std::unique_ptr<CommandRouter> router, const std::string& run_key);
  ~Bridge();
  Bridge(const Bridge&) = delete;
  Bridge& operator=(const Bridge&) = delete;

  // Hands `documents_json` (a JSON array) to the next page load as
  // `window.__quillmereStartupDocuments`, before the page's own scripts run. Only that one load
  // receives it: a reload asks the host again, and the texts do not stay in the web process.
  void offer_startup_documents(const std::string& documents_json);

 private:
  static gboolean on_message(WebKitUserContentManager*, JSCValue* message,
                             WebKitScriptMessageReply* reply, gpointer self);
  void handle(JSCValue* message, WebKitScriptMessageReply* reply);
  static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer self);
  void withdraw_startup_documents();

  WebKitUserContentManager* m_manager;
  WebKitWebView* m_view;
  std::string m_window_label;
  std::unique_ptr<CommandRouter> m_router;
  gulong m_handler_id = 0;
  WebKitUserScript* m_startup_documents = nullptr;
  WebKitWebView* m_load_view = nullptr;
  gulong m_load_changed_id = 0;
};

// A fresh random key for this run, 64 hex digits.
std::string make_run_key();

}  // namespace shell
