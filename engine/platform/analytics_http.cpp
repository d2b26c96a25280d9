// The HTTP POST behind analytics delivery: libcurl on the desktop (run on
// the delivery's worker thread, so it may block there), the browser's fetch
// on the web (started from the frame, its answer read on a later frame).
#include <atomic>
#include <cmath>
#include <cstdint>
#include <string>

#include "engine/core/strings.h"
#include "engine/platform/analytics.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#elif defined(HF_HAVE_CURL)
#include <curl/curl.h>
#endif

namespace eng {

#if defined(__EMSCRIPTEN__)

// The page keeps each request's outcome until it is read: -1 under way,
// 0 no answer, else the HTTP status. Nothing crosses back into the module
// from a callback, so no function has to be exported for it.
// clang-format off
EM_JS(int, hf_fetch_begin, (const char* url, const char* bearer, const char* body, double timeoutMs), {
  var hf = Module.hfFetch || (Module.hfFetch = { next: 1, results: {} });
  var id = hf.next++;
  hf.results[id] = -1;
  var headers = { 'Content-Type': 'application/json' };
  var key = UTF8ToString(bearer);
  if (key.length) headers['Authorization'] = 'Bearer ' + key;
  var controller = typeof AbortController !== 'undefined' ? new AbortController() : null;
  var timer = controller ? setTimeout(function() { controller.abort(); }, timeoutMs) : 0;
  try {
    fetch(UTF8ToString(url), { method: 'POST', headers: headers, body: UTF8ToString(body), keepalive: true,
                               redirect: 'error', signal: controller ? controller.signal : undefined })
      .then(function(response) { hf.results[id] = response.status; })
      .catch(function() { hf.results[id] = 0; })
      .finally(function() { if (timer) clearTimeout(timer); });
  } catch (e) {
    hf.results[id] = 0;
  }
  return id;
});
EM_JS(int, hf_fetch_poll, (int id), {
  var hf = Module.hfFetch;
  if (!hf || !(id in hf.results)) return 0;
  var r = hf.results[id];
  if (r !== -1) delete hf.results[id];
  return r;
});
// clang-format on

namespace {
class FetchPoster final : public HttpPoster {
 public:
  explicit FetchPoster(double timeout) : timeoutMs_(timeout * 1000.0) {}
  void Begin(const std::string& url, const std::string& bearer, std::string body) override {
    id_ = hf_fetch_begin(url.c_str(), bearer.c_str(), body.c_str(), timeoutMs_);
  }
  std::optional<HttpAnswer> Poll() override {
    if (!id_) return HttpAnswer{0, "no request"};
    int r = hf_fetch_poll(id_);
    if (r == -1) return std::nullopt;
    id_ = 0;
    return HttpAnswer{r, r ? "" : "the request failed"};
  }
  void GiveUpAt(double) override {}

 private:
  double timeoutMs_;
  int id_ = 0;
};
}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster(double timeoutSeconds) {
  return std::make_unique<FetchPoster>(timeoutSeconds);
}

#elif defined(HF_HAVE_CURL)

namespace {

size_t IgnoreBody(char*, size_t size, size_t count, void*) {
  return size * count;
}

class CurlPoster final : public HttpPoster {
 public:
  explicit CurlPoster(double timeout) : timeout_(timeout) {
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    if (ready) curl_ = curl_easy_init();
  }
  ~CurlPoster() override {
    if (curl_) curl_easy_cleanup(curl_);
  }

  void Begin(const std::string& url, const std::string& bearer, std::string body) override {
    if (!curl_) {
      answer_ = HttpAnswer{0, "libcurl could not start"};
      return;
    }
    curl_easy_reset(curl_);
    curl_slist* headers = curl_slist_append(nullptr, "Content-Type: application/json");
    std::string auth;
    if (!bearer.empty()) {
      auth = "Authorization: Bearer " + bearer;
      headers = curl_slist_append(headers, auth.c_str());
    }
    headers = curl_slist_append(headers, "Expect:");  // no 100-continue round trip
    curl_easy_setopt(curl_, CURLOPT_URL, url.c_str());
    // Only the web's own schemes, and no redirects: the address is ours to choose.
    curl_easy_setopt(curl_, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(curl_, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl_, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl_, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDS, body.data());
    curl_easy_setopt(curl_, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(body.size()));
    curl_easy_setopt(curl_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeout_ * 1000));
    curl_easy_setopt(curl_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(std::min(timeout_, 5.0) * 1000));
    curl_easy_setopt(curl_, CURLOPT_WRITEFUNCTION, IgnoreBody);
    curl_easy_setopt(curl_, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(curl_, CURLOPT_XFERINFOFUNCTION, GiveUpCheck);
    curl_easy_setopt(curl_, CURLOPT_XFERINFODATA, this);
    CURLcode code = curl_easy_perform(curl_);
    long status = 0;
    if (code == CURLE_OK) curl_easy_getinfo(curl_, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    // curl_easy_strerror names the failure, never the address or the key.
    answer_ =
        HttpAnswer{code == CURLE_OK ? static_cast<int>(status) : 0, code == CURLE_OK ? "" : curl_easy_strerror(code)};
  }

  std::optional<HttpAnswer> Poll() override {
    std::optional<HttpAnswer> a = std::move(answer_);
    answer_.reset();
    return a ? a : HttpAnswer{0, "no request"};
  }

  void GiveUpAt(double steadySeconds) override { giveUpAt_ = steadySeconds; }

 private:
  static int GiveUpCheck(void* self, curl_off_t, curl_off_t, curl_off_t, curl_off_t) {
    return SteadySeconds() >= static_cast<CurlPoster*>(self)->giveUpAt_.load() ? 1 : 0;
  }

  double timeout_;
  CURL* curl_ = nullptr;
  std::optional<HttpAnswer> answer_;
  std::atomic<double> giveUpAt_{HUGE_VAL};
};

}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster(double timeoutSeconds) {
  return std::make_unique<CurlPoster>(timeoutSeconds);
}

#else

namespace {
// A build without libcurl keeps everything queued on disk for a build that has it.
class NoHttpPoster final : public HttpPoster {
 public:
  void Begin(const std::string&, const std::string&, std::string) override {}
  std::optional<HttpAnswer> Poll() override { return HttpAnswer{0, "this build has no HTTP client (libcurl)"}; }
  void GiveUpAt(double) override {}
};
}  // namespace

std::unique_ptr<HttpPoster> MakeHttpPoster(double) {
  return std::make_unique<NoHttpPoster>();
}

#endif

}  // namespace eng
