// SPDX-License-Identifier: MIT
// A UI Automation client, as Windows screen readers (Narrator, NVDA) read a
// program: it finds the window titled "Quorvane" and runs the steps given as
// arguments, in order, printing one line for what each step saw:
//
//   uia_walk.exe STEP...
//
//   tree        the window's whole tree, one element a line, indented by its
//               depth: "ControlType 'Name'"; a list item's line ends with
//               "@ X,Y", the top-left corner of its box on the screen
//   KEY         presses KEY (Down, Up, End, Home, Tab, Shift+Tab) and waits
//               for the focus event it causes: "KEY: " and the element the
//               event names, after the element it is in, " / " between them
//
// Every focus event is printed once, under the step that was waiting when it
// came. Wine's UI Automation answers GetCurrentPropertyValueEx, FindAll over
// an element's children, tree walkers over a true condition and
// focus-changed events, which is all this uses: not the properties' own
// getters, nor patterns, nor GetFocusedElement.
#include <windows.h>

#include <uiautomation.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace {

constexpr auto waitLimit = std::chrono::seconds(30);

std::string utf8(const wchar_t *text, int length)
{
    if (length <= 0)
        return {};
    const int size = WideCharToMultiByte(CP_UTF8, 0, text, length, nullptr, 0, nullptr, nullptr);
    std::string result(size, '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, length, result.data(), size, nullptr, nullptr);
    return result;
}

[[noreturn]] void die(const std::string &message, HRESULT result = S_OK)
{
    std::fprintf(stderr, "uia_walk: %s", message.c_str());
    if (result != S_OK)
        std::fprintf(stderr, " (HRESULT 0x%08lx)", static_cast<unsigned long>(result));
    std::fputc('\n', stderr);
    std::fflush(stdout);
    std::exit(1);
}

void check(HRESULT result, const char *what)
{
    if (FAILED(result))
        die(what, result);
}

// The names UI Automation's documentation gives the control types.
const char *controlTypeName(long type)
{
    switch (type) {
    case UIA_ButtonControlTypeId:
        return "Button";
    case UIA_ComboBoxControlTypeId:
        return "ComboBox";
    case UIA_EditControlTypeId:
        return "Edit";
    case UIA_HyperlinkControlTypeId:
        return "Hyperlink";
    case UIA_ListItemControlTypeId:
        return "ListItem";
    case UIA_ListControlTypeId:
        return "List";
    case UIA_MenuControlTypeId:
        return "Menu";
    case UIA_MenuItemControlTypeId:
        return "MenuItem";
    case UIA_ScrollBarControlTypeId:
        return "ScrollBar";
    case UIA_StatusBarControlTypeId:
        return "StatusBar";
    case UIA_TextControlTypeId:
        return "Text";
    case UIA_ToolTipControlTypeId:
        return "ToolTip";
    case UIA_CustomControlTypeId:
        return "Custom";
    case UIA_GroupControlTypeId:
        return "Group";
    case UIA_DataGridControlTypeId:
        return "DataGrid";
    case UIA_DataItemControlTypeId:
        return "DataItem";
    case UIA_WindowControlTypeId:
        return "Window";
    case UIA_PaneControlTypeId:
        return "Pane";
    case UIA_HeaderControlTypeId:
        return "Header";
    case UIA_HeaderItemControlTypeId:
        return "HeaderItem";
    case UIA_TableControlTypeId:
        return "Table";
    case UIA_TitleBarControlTypeId:
        return "TitleBar";
    default:
        return nullptr;
    }
}

struct Element
{
    long type = 0;
    std::string name;
    bool hasPlace = false;
    long x = 0;
    long y = 0;

    std::string describe() const
    {
        const char *typeName = controlTypeName(type);
        std::string text = typeName ? typeName : "ControlType" + std::to_string(type);
        text += " '" + name + "'";
        return text;
    }
};

// Runs work(0) to work(count - 1) on a few threads at once. Each read is a
// call across to the program that waits most of its time on wine's relay, a
// tenth of a second on a busy machine: one after the other, a list's entries
// alone would take many seconds.
template<typename Work>
void inParallel(int count, const Work &work)
{
    std::atomic<int> next {0};
    const auto worker = [&] {
        check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx failed");
        for (int index = next++; index < count; index = next++)
            work(index);
        CoUninitialize();
    };
    std::vector<std::thread> threads;
    for (int thread = 0; thread < 16 && thread < count; ++thread)
        threads.emplace_back(worker);
    for (std::thread &thread : threads)
        thread.join();
}

// Each property read is a call across to the program. Wine's cached reads
// (a cache request, the walkers' BuildCache calls) and its FindAll over
// descendants cost several times what current reads do: they are not used.
Element readElement(IUIAutomationElement *element)
{
    Element read;
    VARIANT value;
    VariantInit(&value);
    check(element->GetCurrentPropertyValueEx(UIA_ControlTypePropertyId, TRUE, &value),
        "could not read an element's control type");
    if (value.vt == VT_I4)
        read.type = value.lVal;
    VariantClear(&value);
    check(element->GetCurrentPropertyValueEx(UIA_NamePropertyId, TRUE, &value),
        "could not read an element's name");
    if (value.vt == VT_BSTR && value.bstrVal)
        read.name = utf8(value.bstrVal, static_cast<int>(SysStringLen(value.bstrVal)));
    VariantClear(&value);
    if (read.type != UIA_ListItemControlTypeId)
        return read;
    // A rectangle comes as four doubles: left, top, width, height.
    check(element->GetCurrentPropertyValueEx(UIA_BoundingRectanglePropertyId, TRUE, &value),
        "could not read a list item's box");
    double *box = nullptr;
    if (value.vt == (VT_ARRAY | VT_R8) && value.parray
        && SUCCEEDED(SafeArrayAccessData(value.parray, reinterpret_cast<void **>(&box)))) {
        read.hasPlace = true;
        read.x = static_cast<long>(box[0]);
        read.y = static_cast<long>(box[1]);
        SafeArrayUnaccessData(value.parray);
    }
    VariantClear(&value);
    return read;
}

template<typename Interface>
struct Held
{
    Interface *pointer = nullptr;
    Held() = default;
    Held(const Held &) = delete;
    Held &operator=(const Held &) = delete;
    ~Held()
    {
        if (pointer)
            pointer->Release();
    }
    Interface **out() { return &pointer; }
    Interface *operator->() const { return pointer; }
    Interface *get() const { return pointer; }
};

// Focus events come on a thread of UI Automation's own; the steps wait for
// them here.
class FocusHandler final : public IUIAutomationFocusChangedEventHandler
{
public:
    explicit FocusHandler(IUIAutomationTreeWalker *walker)
        : walker(walker)
    {
    }

    ULONG STDMETHODCALLTYPE AddRef() override { return InterlockedIncrement(&references); }
    ULONG STDMETHODCALLTYPE Release() override
    {
        const ULONG left = InterlockedDecrement(&references);
        if (left == 0)
            delete this;
        return left;
    }
    HRESULT STDMETHODCALLTYPE QueryInterface(REFIID id, void **object) override
    {
        if (id == __uuidof(IUnknown) || id == __uuidof(IUIAutomationFocusChangedEventHandler)) {
            *object = static_cast<IUIAutomationFocusChangedEventHandler *>(this);
            AddRef();
            return S_OK;
        }
        *object = nullptr;
        return E_NOINTERFACE;
    }

    HRESULT STDMETHODCALLTYPE HandleFocusChangedEvent(IUIAutomationElement *sender) override
    {
        // The element, after the element it is in: which list an entry is
        // in, say, or whether an entry is the chooser's. The rest of the way
        // from the window is in the tree.
        std::string line = readElement(sender).describe();
        Held<IUIAutomationElement> parent;
        if (SUCCEEDED(walker->GetParentElement(sender, parent.out())) && parent.get())
            line = readElement(parent.get()).describe() + " / " + line;
        else
            line = "(nothing around it) / " + line;
        {
            const std::lock_guard lock(mutex);
            events.push_back(line);
        }
        arrived.notify_all();
        return S_OK;
    }

    // The next focus event, waited for up to the limit.
    bool next(std::string &line)
    {
        std::unique_lock lock(mutex);
        if (!arrived.wait_for(lock, waitLimit, [this] { return !events.empty(); }))
            return false;
        line = events.front();
        events.pop_front();
        return true;
    }

    // A focus event already here, without waiting.
    bool takeQueued(std::string &line)
    {
        const std::lock_guard lock(mutex);
        if (events.empty())
            return false;
        line = events.front();
        events.pop_front();
        return true;
    }

private:
    LONG references = 1;
    IUIAutomationTreeWalker *walker;
    std::mutex mutex;
    std::condition_variable arrived;
    std::deque<std::string> events;
};

void printElement(const Element &read, int depth)
{
    std::string line(2 * depth, ' ');
    line += read.describe();
    if (read.hasPlace)
        line += " @ " + std::to_string(read.x) + "," + std::to_string(read.y);
    std::printf("%s\n", line.c_str());
}

// The tree below element, whose own line is printed: its children in their
// order, each followed by its own.
void printChildren(IUIAutomationTreeWalker *walker, IUIAutomationCondition *everything,
    IUIAutomationElement *element, int depth)
{
    std::vector<IUIAutomationElement *> children;
    {
        Held<IUIAutomationElementArray> found;
        check(element->FindAll(TreeScope_Children, everything, found.out()),
            "could not find an element's children");
        int length = 0;
        if (found.get())
            check(found->get_Length(&length), "could not count the children found");
        for (int index = 0; index < length; ++index) {
            IUIAutomationElement *child = nullptr;
            check(found->GetElement(index, &child), "could not take a child found");
            children.push_back(child);
        }
    }
    const int count = static_cast<int>(children.size());
    std::vector<Element> reads(count);
    std::vector<char> hasChildren(count);
    inParallel(count, [&](int index) {
        reads[index] = readElement(children[index]);
        IUIAutomationElement *first = nullptr;
        check(walker->GetFirstChildElement(children[index], &first),
            "could not walk to a first child");
        hasChildren[index] = first != nullptr;
        if (first)
            first->Release();
    });
    for (int index = 0; index < count; ++index) {
        printElement(reads[index], depth);
        if (hasChildren[index])
            printChildren(walker, everything, children[index], depth + 1);
        children[index]->Release();
    }
}

void sendKey(WORD key, bool down)
{
    INPUT input {};
    input.type = INPUT_KEYBOARD;
    input.ki.wVk = key;
    input.ki.wScan = static_cast<WORD>(MapVirtualKeyW(key, MAPVK_VK_TO_VSC));
    if (key != VK_TAB && key != VK_SHIFT)
        input.ki.dwFlags |= KEYEVENTF_EXTENDEDKEY;
    if (!down)
        input.ki.dwFlags |= KEYEVENTF_KEYUP;
    if (SendInput(1, &input, sizeof input) != 1)
        die("SendInput sent nothing");
}

void press(const std::string &key)
{
    static const struct
    {
        const char *name;
        WORD key;
        bool shift;
    } keys[] = {{"Down", VK_DOWN, false}, {"Up", VK_UP, false}, {"End", VK_END, false},
        {"Home", VK_HOME, false}, {"Tab", VK_TAB, false}, {"Shift+Tab", VK_TAB, true}};
    for (const auto &known : keys) {
        if (key != known.name)
            continue;
        if (known.shift)
            sendKey(VK_SHIFT, true);
        sendKey(known.key, true);
        sendKey(known.key, false);
        if (known.shift)
            sendKey(VK_SHIFT, false);
        return;
    }
    die("no such key: " + key);
}

HWND findWindow()
{
    const auto deadline = std::chrono::steady_clock::now() + waitLimit;
    while (std::chrono::steady_clock::now() < deadline) {
        // The keys go to the window in front: the program's, once the
        // window manager has activated it.
        HWND window = FindWindowW(nullptr, L"Quorvane");
        if (window && IsWindowVisible(window) && GetForegroundWindow() == window)
            return window;
        Sleep(50);
    }
    die("no window titled Quorvane came to the front");
}

int walk(int argc, char **argv)
{
    Held<IUIAutomation> automation;
    check(CoCreateInstance(__uuidof(CUIAutomation8), nullptr, CLSCTX_INPROC_SERVER,
              __uuidof(IUIAutomation), reinterpret_cast<void **>(automation.out())),
        "could not create CUIAutomation8");
    const HWND window = findWindow();
    Held<IUIAutomationElement> root;
    check(automation->ElementFromHandle(window, root.out()), "ElementFromHandle failed");
    Held<IUIAutomationCondition> everything;
    check(automation->CreateTrueCondition(everything.out()), "CreateTrueCondition failed");
    Held<IUIAutomationTreeWalker> walker;
    check(automation->CreateTreeWalker(everything.get(), walker.out()), "CreateTreeWalker failed");

    auto *handler = new FocusHandler(walker.get());
    check(automation->AddFocusChangedEventHandler(nullptr, handler),
        "AddFocusChangedEventHandler failed");

    for (int index = 1; index < argc; ++index) {
        const std::string step = argv[index];
        if (step == "tree") {
            std::printf("tree:\n");
            printElement(readElement(root.get()), 1);
            printChildren(walker.get(), everything.get(), root.get(), 2);
        } else {
            press(step);
            std::string line;
            if (!handler->next(line)) {
                std::fflush(stdout);
                die("no focus event came within 30 s of " + step);
            }
            std::printf("%s: %s\n", step.c_str(), line.c_str());
        }
        std::fflush(stdout);
    }

    automation->RemoveAllEventHandlers();
    // Whatever came after the last step's event came unasked.
    std::string line;
    const bool more = handler->takeQueued(line);
    handler->Release();
    if (more)
        die("a focus event came unasked after the last step: " + line);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    check(CoInitializeEx(nullptr, COINIT_MULTITHREADED), "CoInitializeEx failed");
    const int status = walk(argc, argv);
    CoUninitialize();
    return status;
}
