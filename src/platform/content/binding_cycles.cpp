/*
 * Turns the components of a built scene into a directed graph and searches it for loops. Relays
 * give edges from a channel to a response list, and bindings give edges from a response list to
 * whatever the bound operation fires. Nodes are identified by address, so components holding the
 * same channel meet in one node, and a loop can run through several objects. The graph is complete
 * before the search starts.
 */
#include "platform/content/binding_cycles.h"

#include <unordered_map>

#include "platform/content/scene_builder.h"
#include "platform/scene/scene_object.h"
#include "platform/scene/transform.h"

namespace gobble::content {

namespace {

constexpr int kMaxCyclesReported = 5;

// The graph: a node is a response list or a channel; an edge says "setting off this sets off
// that".
struct Graph {
    struct Node {
        std::string name;  // for the message
        std::vector<size_t> next;
    };
    std::vector<Node> nodes;
    std::unordered_map<const void*, size_t> index;

    // The first name given for a key stays. Adding a node can move the vector's storage, so fetch
    // both indices before taking a reference into `nodes`.
    size_t At(const void* key, const std::string& name) {
        auto [it, added] = index.emplace(key, nodes.size());
        if (added) nodes.push_back({name, {}});
        return it->second;
    }
};

const FieldInfo* FieldOf(const TypeDescriptor& d, const std::string& name, ValueKind kind) {
    const FieldInfo* f = d.FindField(name);
    return f && f->kind == kind ? f : nullptr;
}

std::string ListName(const Component& c, const TypeDescriptor& d, const std::string& field) {
    return PathOf(c.object()) + " " + d.name + "." + field;
}

// The node of what `field` of `c` stands for (its response list, or the channel it holds), or
// nothing.
bool NodeOf(Graph& g, Component& c, const TypeDescriptor& d, const std::string& field,
            size_t& out) {
    // A response list is keyed by its address inside the component, so two components of one type
    // get separate nodes.
    if (const FieldInfo* f = FieldOf(d, field, ValueKind::Response)) {
        out = g.At(f->address(c), ListName(c, d, field));
        return true;
    }
    if (const FieldInfo* f = FieldOf(d, field, ValueKind::Asset); f && f->getAsset) {
        Asset* a = f->getAsset(c);
        // An empty channel field gives no node, so the edge that needed it is left out.
        if (!a) return false;
        out = g.At(a, "channel '" + a->name() + "'");
        return true;
    }
    return false;
}

void Collect(SceneObject& o, std::vector<Component*>& out) {
    for (const auto& c : o.components()) out.push_back(c.get());
    for (Transform* child : o.transform().children()) Collect(child->object(), out);
}

}  // namespace

void CheckBindingCycles(const std::vector<SceneObject*>& roots, const Registry& registry,
                        const Loc& scene, std::vector<Problem>& problems) {
    std::vector<Component*> components;
    for (SceneObject* o : roots) Collect(*o, components);
    Graph g;
    for (Component* c : components) {
        const TypeDescriptor* d = registry.Of(*c);
        if (!d) continue;
        for (const auto& [channel, response] : d->relays) {
            size_t from, to;
            if (NodeOf(g, *c, *d, channel, from) && NodeOf(g, *c, *d, response, to))
                g.nodes[from].next.push_back(to);
        }
        for (const FieldInfo& f : d->fields) {
            if (f.kind != ValueKind::Response) continue;
            auto* list = static_cast<ResponseList*>(f.address(*c));
            size_t from = g.At(list, ListName(*c, *d, f.name));
            for (const ResponseBinding& b : list->bindings) {
                Component* target = b.target.get();
                const TypeDescriptor* td = target ? registry.Of(*target) : nullptr;
                if (!td || !b.operation) continue;
                // The fired names are fields of the target, not of `c`. A button whose click list
                // is bound to its own click operation yields an edge from the list to itself,
                // reported as "A -> A".
                for (const std::string& fired : b.operation->fires) {
                    size_t to;
                    if (NodeOf(g, *target, *td, fired, to)) g.nodes[from].next.push_back(to);
                }
            }
        }
    }

    // Depth-first, without recursion (the graph may be long); a grey node met again closes a
    // cycle, which is reported along the path that found it.
    enum Colour : char { White, Grey, Black };
    // Grey nodes are exactly those on the stack; Black ones have had all their edges followed and
    // are not entered again.
    std::vector<Colour> colour(g.nodes.size(), White);
    int reported = 0;
    for (size_t start = 0; start < g.nodes.size() && reported < kMaxCyclesReported; ++start) {
        if (colour[start] != White) continue;
        std::vector<std::pair<size_t, size_t>> stack{{start, 0}};  // node, next edge to follow
        colour[start] = Grey;
        while (!stack.empty() && reported < kMaxCyclesReported) {
            // These references die when the stack grows, so the edge counter is advanced before
            // the push and neither is used after it.
            auto& [node, edge] = stack.back();
            if (edge == g.nodes[node].next.size()) {
                colour[node] = Black;
                stack.pop_back();
                continue;
            }
            size_t to = g.nodes[node].next[edge++];
            if (colour[to] == White) {
                colour[to] = Grey;
                stack.push_back({to, 0});
            } else if (colour[to] == Grey) {
                std::string path;
                // `i` is a one-based stack position. With A, B, C stacked and an edge from C to B,
                // it drops from 3 to 2 and the path reads "B -> C -> B". The walk back ends
                // because a Grey node is on the stack.
                size_t i = stack.size();
                while (stack[i - 1].first != to) --i;
                for (; i <= stack.size(); ++i) path += g.nodes[stack[i - 1].first].name + " -> ";
                path += g.nodes[to].name;
                problems.push_back(scene.Because("binding cycle: " + path +
                                                 " (each raise would raise itself again without "
                                                 "end)"));
                ++reported;
            }
        }
    }
}

}  // namespace gobble::content
