// The program's runtime, as emscripten's glue (keldora.js) reads it: when it
// may start, and what the page does once the program runs. Outside the
// desktop's scope, since the glue looks for a global Module.
// - Implements: the runtime's start once the faces are in (or have had
//   their time), the wasm read from the page's end and compiled, the keeper
//   asked for and heard, and the notes when the program cannot start.
// - Departs: nothing of a window; a desktop program starts or not.

// The served page carries its wasm inside it, at its end, so that the
// program travels in the page's own response and not a round trip later:
// a host has no other release's wasm to serve beside this page.
const kProgramElement = "keldora-wasm";
// In hex, which brotli packs to within a few per cent of the bytes
// themselves (base64 would travel a quarter larger).
function programOfPage() {
    const text = document.getElementById(kProgramElement).textContent;
    // "0"-"9" and "a"-"f" as 0-15.
    const nibble = (i) => {
        const c = text.charCodeAt(i);
        return (c & 0xf) + (c >> 6) * 9;
    };
    const bytes = new Uint8Array(text.length >> 1);
    for (let i = 0; i < bytes.length; ++i)
        bytes[i] = (nibble(2 * i) << 4) | nibble(2 * i + 1);
    return bytes;
}
// What a failure to start names for the wasm: where it was to come from.
const wasmAddress = () => (globalThis.KeldoraFiles ? "index.html" : "keldora.wasm");

// A face that has not come by then is given up for the fallback: the
// program starts, and the face takes over if it comes after all.
const kFaceWait = 3000;
const inTime = (loading) => Promise.race([loading, new Promise((resolve) => setTimeout(resolve, kFaceWait))]);

// The program's runtime starts once the main window's faces are loaded, so
// that every text is laid out in its own face from the first paint. The
// About window's face follows once the program runs and the page's own
// files are in, off their way; the page counts as ready when that is in too.
var Module = {
    ...(globalThis.KeldoraFiles && {
        instantiateWasm: (imports, receiveInstance) => {
            // Compiled in a task of its own, so that a page cut short says so.
            Promise.resolve().then(() => WebAssembly.instantiate(programOfPage(), imports))
                .then(({instance, module}) => receiveInstance(instance, module))
                .catch(() => couldNotStart("keldora.wasm"));
            return {};
        },
    }),
    preRun: [() => {
        Module.addRunDependency("faces");
        inTime(Promise.all([
            document.fonts.load('11px "Keldora Sans"'),
            document.fonts.load('bold 11px "Keldora Sans"'),
        ])).catch(() => {}).then(() => Module.removeRunDependency("faces"));  // a face missing is no failure
    }],
    onRuntimeInitialized: () => KeldoraDesktop.start(Module),
    onAbort: () => (startingUp() ? couldNotStart("keldora.wasm") : KeldoraDesktop.stopped()),
    postRun: [() => {
        // The program runs: whatever fails from now on is no failure to start.
        document.documentElement.dataset.running = "true";
        const loaded = document.readyState === "complete"
            ? Promise.resolve() : new Promise((resolve) => addEventListener("load", resolve, {once: true}));
        loaded.then(() => inTime(document.fonts.load('bold 12px "Keldora Wide"'))).catch(() => {}).then(() => {
            document.documentElement.dataset.ready = "true";
            performance.mark("keldora-ready");
        });
    }],
};

// What the keeper has to say to the page, in a line at its foot: that the
// page runs the copy it kept, or that it cannot keep the page for offline.
function keeperSays(text) {
    const line = document.getElementById("keeper");
    if (line) {
        line.textContent = text;
        line.hidden = false;
    }
}

// What the host answers for one of the page's files now: "404 Not Found".
async function hostAnswer(address) {
    try {
        const response = await fetch(address, {cache: "no-store"});
        response.body?.cancel();
        return response.ok ? null : `${response.status} ${response.statusText}`.trim();
    } catch {
        return "nothing";
    }
}

// Served from a web server, the page keeps its files for working offline.
// Asked for once the page's files are in, not once the program runs: the
// keeper then finds them in the HTTP cache, and a visit of half a second
// still brings the next release in. The single file keeps nothing: it has
// all it needs, and its policy allows no worker.
if (globalThis.KeldoraFiles?.worker && "serviceWorker" in navigator && location.protocol.startsWith("http")) {
    const name = document.querySelector('meta[name="application-name"]').content;
    const noOffline = (why) => keeperSays(`${name} cannot be kept for working offline: ${why}.`);
    navigator.serviceWorker.addEventListener("message", ({data}) => {
        if (data?.keeper === "cannot keep")
            noOffline(data.why);
    });
    navigator.serviceWorker.startMessages();
    addEventListener("load", () => {
        // The keeper's script past the HTTP cache, whatever the host says of it.
        navigator.serviceWorker.register(KeldoraFiles.worker, {updateViaCache: "none"}).catch(async () => {
            const answer = await hostAnswer(KeldoraFiles.worker);
            noOffline(answer ? `the host answered ${answer} for ${KeldoraFiles.worker}`
                : `this browser refused its keeper, ${KeldoraFiles.worker}`);
        });
        // A page the keeper answered with its own copy says so.
        const keeper = navigator.serviceWorker.controller;
        if (keeper) {
            const channel = new MessageChannel();
            channel.port1.onmessage = ({data}) => {
                if (data?.kept)
                    keeperSays(`${name} runs the copy this browser kept: ${data.why}.`);
            };
            keeper.postMessage({ask: "served"}, [channel.port2]);
        }
    }, {once: true});
}

// Until the program runs, a failure to start says what happened and what to
// do, where the page would stay an empty desktop: a file the host does not
// answer for, or answers for with another release's bytes; or a page opened
// from disk in a browser that loads no file beside it there.
function startingUp() {
    return document.documentElement.dataset.running !== "true";
}

let failing = false;
async function couldNotStart(file) {
    if (!startingUp() || failing)
        return;
    failing = true;
    const name = document.querySelector('meta[name="application-name"]').content;
    const files = globalThis.KeldoraFiles;
    const address = {"keldora.js": files?.glue, "keldora.wasm": wasmAddress()}[file] ?? file;
    const retry = "Reload the page; if it still does not start, open keldora.html instead.";
    let text = `${name} could not start: ${address} did not load. ${retry}`;
    if (location.protocol === "file:") {
        text = `${name} could not start: this browser does not load the files of a page opened from disk. ` +
               "Open keldora.html instead.";
    } else if (files) {
        const answer = await hostAnswer(address);
        const integrity = files.integrity?.[file === "keldora.js" ? "glue" : "wasm"];
        if (answer)
            text = `${name} could not start: the host answered ${answer} for ${address}. ${retry}`;
        else if (integrity && !(await fetch(address, {cache: "no-store", integrity}).then(() => true, () => false)))
            text = `${name} could not start: the host is serving files of another release (${address} is not ` +
                   "this page's). Reload the page once the host's files have all been uploaded; if it still " +
                   "does not start, upload the release again, index.html last, or open keldora.html instead.";
    }
    if (!startingUp())
        return;
    KeldoraDesktop.stopped(text);
    // The way out is a link, not a name to find.
    const note = document.getElementById("stopped");
    const at = text.lastIndexOf("keldora.html");
    if (at < 0)
        return;
    const link = document.createElement("a");
    link.href = "keldora.html";
    link.textContent = "keldora.html";
    note.replaceChildren(text.slice(0, at), link, text.slice(at + link.textContent.length));
}

// Once the page has loaded, every script has run: without the glue's, the
// runtime never starts.
window.addEventListener("load", () => {
    if (typeof Module.ccall !== "function")
        couldNotStart("keldora.js");
});
// The runtime's fetch of its wasm, refused, fails where nothing handles it.
window.addEventListener("unhandledrejection", () => couldNotStart("keldora.wasm"));
