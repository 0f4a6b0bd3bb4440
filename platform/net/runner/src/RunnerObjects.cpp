/*
 * Carries networked objects from spawn to despawn and applies what the session relays about them.
 * A local spawn and a relayed one both instantiate a template, lay out its state with Prepare,
 * Register it and then run the spawn handlers; the local one is announced at a later flush. Each
 * object has two equally long word arrays: words_ is what this peer works with, authWords_ the
 * last state taken from the authority, and their difference lets a proxy's own writes survive.
 * Handlers may spawn or despawn, so several loops walk copied lists and check again that the
 * object is still there.
 */
#include <algorithm>

#include "Registry.h"
#include "RunnerCore.h"
#include "RunnerDetail.h"
#include "engine/GameObject.h"
#include "engine/Template.h"
#include "engine/World.h"
#include "net/MessageRules.h"

// The runner's networked objects: spawning, state, calls, authority, despawning, scenes.
namespace net {

using namespace runner_detail;

NetworkObject* RunnerCore::Find(NetworkId id) const {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : it->second.obj;
}

RunnerCore::Entry* RunnerCore::EntryOf(NetworkId id) {
  auto it = objects_.find(id);
  return it == objects_.end() ? nullptr : &it->second;
}

// Lays the state of all behaviours out as one flat word array and fills entry, but does not
// register anything. It returns false when there are too many behaviours or words; the object may
// be partly changed by then, so callers destroy it.
bool RunnerCore::Prepare(NetworkObject& obj, NetworkId id, const std::string& templateName, PlayerRef stateAuthority,
                         PlayerRef inputAuthority, Entry& entry) {
  auto behaviours = obj.gameObject().GetComponentsInChildren<NetworkBehaviour>(true);
  if (behaviours.size() > limits::kMaxBehaviours) return false;
  obj.behaviours_.clear();
  entry.behaviours.assign(behaviours.begin(), behaviours.end());
  std::uint32_t total = 0;
  for (auto& b : behaviours) {
    // The position in this list is the behaviour number that remote calls carry, so peers must
    // find the behaviours in the same order.
    b->index_ = static_cast<std::uint16_t>(obj.behaviours_.size());
    // Behaviours of 3, 0 and 5 words get bases 0, 3 and 3, and the total is 8.
    b->base_ = total;
    total += b->StateWordCount();
    obj.behaviours_.push_back(b.get());
  }
  if (total > limits::kMaxObjectWords) return false;
  obj.runner_ = &self_;
  obj.id_ = id;
  obj.templateName_ = templateName;
  obj.stateAuthority_ = stateAuthority;
  obj.inputAuthority_ = inputAuthority;
  obj.words_.assign(total, 0);
  obj.authWords_.assign(total, 0);
  obj.dirty_.clear();
  entry.obj = &obj;
  entry.ref = engine::RefTo(obj);
  // Words that no property claims keep -1, and ApplyAuthoritative then copies them one at a time.
  entry.propertyOf.assign(total, -1);
  entry.props.clear();
  for (NetworkBehaviour* b : obj.behaviours_)
    for (PropertyBase* p : b->properties_) {
      const int index = static_cast<int>(entry.props.size());
      entry.props.push_back(p);
      for (std::uint32_t w = 0; w < p->words(); ++w) entry.propertyOf[b->base_ + p->offset() + w] = index;
    }
  // Layouts reads behaviours_, so this has to come after the list is filled.
  entry.checks = rules::ObjectChecks(Layouts(obj));
  return true;
}

// Takes a snapshot at the time of the call, so state written by spawn handlers is included if they
// have run. The state authority is not part of it; a receiver reads that from the relay message.
proto::Spawn RunnerCore::Describe(const NetworkObject& obj) const {
  proto::Spawn s;
  s.id = obj.id_;
  s.templateName = obj.templateName_;
  const auto& t = obj.gameObject().transform();
  const auto p = t.position();
  const auto q = t.rotation();
  s.position[0] = p.x, s.position[1] = p.y, s.position[2] = p.z;
  s.rotation[0] = q.x, s.rotation[1] = q.y, s.rotation[2] = q.z, s.rotation[3] = q.w;
  s.inputAuthority = obj.inputAuthority_.PlayerId();
  // One bit for each setting; OnSpawnRelay unpacks the same three, so both places must change
  // together.
  s.flags = static_cast<std::uint8_t>((obj.isMasterObject ? proto::kMasterObject : 0) |
                                      (obj.destroyWhenStateAuthorityLeaves ? proto::kDestroyWhenAuthorityLeaves : 0) |
                                      (obj.allowStateAuthorityOverride ? proto::kAllowAuthorityOverride : 0));
  s.behaviours = Layouts(obj);
  s.words = obj.words_;
  return s;
}

// The order of behaviours, checks and calls matters, because OnSpawnRelay compares the whole
// result with the layout it received.
std::vector<proto::BehaviourLayout> RunnerCore::Layouts(const NetworkObject& obj) {
  std::vector<proto::BehaviourLayout> layouts;
  for (const NetworkBehaviour* b : obj.behaviours_) {
    proto::BehaviourLayout l;
    l.words = b->StateWordCount();
    for (const PropertyBase* p : b->properties_) p->AppendChecks(l.checks);
    for (const RpcBase* r : b->rpcs_)
      l.rpcs.push_back({static_cast<std::uint8_t>(r->sources()), static_cast<std::uint8_t>(r->targets()),
                        r->PayloadWords(), r->ArgumentChecks()});
    layouts.push_back(std::move(l));
  }
  return layouts;
}

// The object's words_ must already hold their starting values, as they become the baseline for
// change detection. The id must be new, or order_ would list it twice.
void RunnerCore::Register(Entry entry) {
  const NetworkId id = entry.obj->id_;
  for (PropertyBase* p : entry.props) {
    const auto* w = entry.obj->words_.data() + p->owner().base_ + p->offset();
    p->rendered_.assign(w, w + p->words());  // changes are measured from here
  }
  objects_[id] = std::move(entry);
  order_.push_back(id);
}

// Each object_ is tested just before its handler: if one handler despawns the object, the links
// are cleared and the remaining behaviours are skipped. The caller must hold a reference to keep
// obj alive meanwhile.
void RunnerCore::RunSpawned(NetworkObject& obj) {
  for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj.behaviours_))
    if (b->object_) Guarded("spawn handler", [&] { b->Spawned(); });
}

engine::Ref<NetworkObject> RunnerCore::Spawn(const engine::TemplateRef& prefab, engine::Vec3 pos, engine::Quat rot,
                                             std::optional<PlayerRef> inputAuthority,
                                             const std::function<void(NetworkRunner&, NetworkObject&)>& hook) {
  if (!prefab) {
    engine::Debug::LogError("Spawn: no template given");
    return {};
  }
  if (phase_ != Phase::Running) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": the runner is not in a session");
    return {};
  }
  // The counter fills the low bits of the id. Stopping at the mask keeps the next increment from
  // running into the player bits.
  if (nextCounter_ >= proto::kObjectIdCounterMask) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": this player's object ids are used up");
    return {};
  }
  registry::Add(prefab);
  auto go = engine::Instantiate(*prefab, pos, rot);
  auto obj = go ? go->GetComponent<NetworkObject>() : engine::Ref<NetworkObject>();
  if (!obj) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": the template has no NetworkObject");
    if (go) engine::Destroy(*go);
    return {};
  }
  // For player 3 with the counter at 0 this gives 3 in the player bits and 1 in the counter bits.
  // Peers can thus create ids without asking anyone, as their player numbers differ.
  const NetworkId id = (static_cast<std::uint32_t>(local_.PlayerId()) << proto::kObjectIdPlayerShift) | ++nextCounter_;
  Entry entry;
  if (!Prepare(*obj, id, prefab->name(), local_, inputAuthority.value_or(PlayerRef()), entry)) {
    engine::Debug::LogError("Spawn of " + prefab->name() + ": too much networked state");
    engine::Destroy(*go);
    return {};
  }
  obj->spawned_ = true;
  // The links come first, since code run from here on can test or use object_.
  for (NetworkBehaviour* b : obj->behaviours_) b->object_ = obj.get();
  // Field values from the template become the first networked state. The hook runs afterwards, so
  // what it writes wins over them.
  for (NetworkBehaviour* b : obj->behaviours_) Guarded("state copy", [&] { b->CopyBackingFieldsToState(true); });
  if (hook) Guarded("spawn hook", [&] { hook(self_, *obj); });
  // The spawn message carries the full state, so earlier changes need no separate update.
  obj->dirty_.clear();
  obj->authWords_ = obj->words_;
  entry.spawnPending = true;  // sent with the state its spawn handlers leave
  // Registered before the spawn handlers run, so that they can find the object by id or even
  // despawn it.
  Register(std::move(entry));
  RunSpawned(*obj);
  return obj;
}

std::shared_ptr<SpawnOperation> RunnerCore::SpawnAsync(const engine::TemplateRef& prefab, engine::Vec3 pos,
                                                       engine::Quat rot, std::optional<PlayerRef> inputAuthority,
                                                       std::function<void(NetworkRunner&, NetworkObject&)> hook) {
  // Only the phase and the template are checked here. A hook passed in may run after this call
  // returns, so whatever it captures must live that long.
  auto op = std::make_shared<SpawnOperation>();
  if (phase_ != Phase::Running || !prefab) {
    op->status_ = SpawnOperation::Status::Failed;
    return op;
  }
  pendingSpawns_.push_back({op, prefab, pos, rot, inputAuthority, std::move(hook)});
  return op;
}

void RunnerCore::OnSpawnRelay(proto::SpawnRelay& m) {
  const proto::Spawn& s = m.spawn;
  // A repeated id is counted as malformed and leaves the existing object untouched.
  if (objects_.count(s.id)) return Dropped();
  auto prefab = registry::Find(s.templateName);
  // A template this peer does not know is logged but not counted as malformed.
  if (!prefab) {
    engine::Debug::LogError("A networked object of the unknown template " + s.templateName + " was not created");
    return;
  }
  auto go = engine::Instantiate(*prefab, {s.position[0], s.position[1], s.position[2]},
                                {s.rotation[0], s.rotation[1], s.rotation[2], s.rotation[3]});
  auto obj = go ? go->GetComponent<NetworkObject>() : engine::Ref<NetworkObject>();
  Entry entry;
  const bool ok =
      obj && Prepare(*obj, s.id, s.templateName, PlayerRef(m.stateAuthority), PlayerRef(s.inputAuthority), entry);
  if (ok) {
    // The received layout must be the one this peer's template gives.
    if (Layouts(*obj) == s.behaviours && s.words.size() == obj->words_.size()) {
      if (ValidateState(s.words, entry.checks)) {
        obj->isMasterObject = (s.flags & proto::kMasterObject) != 0;
        obj->destroyWhenStateAuthorityLeaves = (s.flags & proto::kDestroyWhenAuthorityLeaves) != 0;
        obj->allowStateAuthorityOverride = (s.flags & proto::kAllowAuthorityOverride) != 0;
        // Both arrays start equal. Unlike Spawn, no backing fields are copied in, because the
        // received state decides the values.
        obj->words_ = s.words;
        obj->authWords_ = s.words;
        obj->spawned_ = true;
        for (NetworkBehaviour* b : obj->behaviours_) b->object_ = obj.get();
        Register(std::move(entry));
        RunSpawned(*obj);
        return;
      }
    }
  }
  // Reached when the NetworkObject is absent, a limit is exceeded, the layout differs or a value
  // fails its check. Nothing has been registered, so destroying the instance undoes it all.
  Dropped();
  if (go) engine::Destroy(*go);
}

// Takes the complete state, not a difference; next must not be longer than the object's arrays,
// which callers ensure beforehand.
void RunnerCore::ApplyAuthoritative(Entry& e, std::span<const std::uint32_t> next) {
  NetworkObject& o = *e.obj;
  std::vector<std::uint8_t> changed(e.props.size(), 0);
  for (std::uint32_t i = 0; i < next.size(); ++i) {
    // The comparison is with the authority's last value, not with words_. If that was 7 and a
    // proxy wrote 9, another 7 leaves the 9 in place, while an 8 replaces it.
    if (o.authWords_[i] == next[i]) continue;
    o.authWords_[i] = next[i];
    if (e.propertyOf[i] >= 0)
      changed[static_cast<size_t>(e.propertyOf[i])] = 1;
    else
      o.words_[i] = next[i];
  }
  // A property takes the authority's value only when that value changed, so a proxy's
  // own write stays until then; the property moves as a whole.
  for (size_t k = 0; k < e.props.size(); ++k) {
    if (!changed[k]) continue;
    const PropertyBase* p = e.props[k];
    const std::uint32_t first = p->owner().base_ + p->offset();
    // If only the second word of a two-word property changed, both are copied, so a value is never
    // half local and half received.
    std::copy(o.authWords_.begin() + first, o.authWords_.begin() + first + p->words(), o.words_.begin() + first);
  }
}

void RunnerCore::OnState(const proto::StateRelay& m) {
  Entry* e = EntryOf(m.id);
  if (!e) return;  // despawned here already
  NetworkObject& o = *e->obj;
  // The authority's own words_ are the source of the state, so a relayed update must not overwrite
  // them.
  if (o.HasStateAuthority()) return;
  // The runs are applied to a copy, so a message that fails partway leaves the object as it was.
  std::vector<std::uint32_t> next = o.authWords_;
  if (!rules::ApplyRuns(next, m.runs, e->checks)) return Dropped();
  ApplyAuthoritative(*e, next);
}

// Finds the behaviour by number and the call by key, then checks the arguments before game code
// sees them. An object that is gone is ignored quietly, while a bad number, key or payload is
// counted as malformed.
void RunnerCore::OnCall(const proto::CallRelay& m) {
  NetworkObject* obj = Find(m.header.object);
  if (!obj) return;
  if (m.header.behaviour >= obj->behaviours_.size()) return Dropped();
  NetworkBehaviour* b = obj->behaviours_[m.header.behaviour];
  RpcBase* const* found = rules::CallOfKey(b->rpcs_, m.header.key);
  if (!found) return Dropped();
  RpcBase* rpc = *found;
  if (rules::CheckCallArguments(m.payload, rpc->PayloadWords(), rpc->ArgumentChecks(), m.source) !=
      rules::CallArguments::Valid)
    return Dropped();
  // Authority may have moved while the call was under way, so this is not counted as malformed.
  if (rpc->targets() == RpcTargets::StateAuthority && !obj->HasStateAuthority()) return;
  // The source is visible to the handler during delivery. The old value is kept so that a delivery
  // nested in another one puts the outer source back.
  const PlayerRef previous = rpc->SwapSource(PlayerRef(m.source));
  Guarded("remote call", [&] { rpc->Deliver(m.payload.data()); });
  // The handler may have despawned the object, and rpc belongs to one of its behaviours, so rpc is
  // touched only if the same object is still registered under this id.
  if (Find(m.header.object) == obj) rpc->SwapSource(previous);
}

void RunnerCore::OnAuthority(const proto::AuthorityMove& m, bool fireNow) {
  Entry* e = EntryOf(m.object);
  if (!e) return;
  NetworkObject& o = *e->obj;
  // Both arrays have this length, so the check also keeps the indexing in ApplyAuthoritative
  // within bounds.
  if (m.words.size() != o.words_.size()) return Dropped();
  const PlayerRef next(m.authority);
  const bool had = o.HasStateAuthority();
  o.inputAuthority_ = PlayerRef(m.inputAuthority);
  if (next == o.stateAuthority_) {  // only the input authority moved
    ApplyAuthoritative(*e, m.words);
    return;
  }
  o.stateAuthority_ = next;
  if (o.HasStateAuthority() && !had) {
    o.authWords_ = m.words;
    // Local writes made as a proxy are discarded here, whereas the other branch keeps those whose
    // authoritative value did not change.
    o.words_ = m.words;  // the new authority starts from the service's state
    o.dirty_.clear();
  } else {
    ApplyAuthoritative(*e, m.words);
  }
  if (fireNow) {
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(o.behaviours_))
      if (b->object_) Guarded("authority changed", [&] { b->StateAuthorityChanged(); });
  } else {
    // OnPlayerLeft picks this up once all its moves are applied.
    o.authorityEventPending_ = true;
  }
}

// The steps run in a fixed order: despawns, authority moves, authority handlers, runner callbacks,
// then the behaviours' own handlers. A handler therefore sees the new master and the final owners
// of all objects the message moved.
void RunnerCore::OnPlayerLeft(const proto::PlayerLeft& m) {
  const PlayerRef leaver(m.player);
  master_ = PlayerRef(m.master);
  std::erase(players_, leaver);
  session_.PlayerCount = static_cast<int>(players_.size());
  for (NetworkId id : m.despawned)
    if (NetworkObject* obj = Find(id)) LocalDespawn(*obj, false);
  // Master and authority move first; the authority handlers, then the left handlers run.
  for (const auto& mv : m.moved) OnAuthority(mv, false);
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    NetworkObject* obj = Find(id);
    if (!obj || !obj->authorityEventPending_) continue;
    // Cleared before the handlers run, so the event is not left pending if one of them despawns
    // the object.
    obj->authorityEventPending_ = false;
    for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj->behaviours_))
      if (b->object_) Guarded("authority changed", [&] { b->StateAuthorityChanged(); });
  }
  // The leaver's entry is still there during the authority handlers but gone by the time the left
  // callbacks run.
  playerObjects.erase(leaver);
  EachCallback([&](RunnerCallbacks& c) { c.OnPlayerLeft(self_, leaver); });
  for (NetworkId id : std::vector<NetworkId>(order_))
    if (NetworkObject* obj = Find(id))
      for (NetworkBehaviour* b : std::vector<NetworkBehaviour*>(obj->behaviours_))
        if (b->object_) Guarded("player left", [&] { b->PlayerLeft(leaver); });
}

void RunnerCore::Despawn(NetworkObject& obj) {
  if (!obj.IsValid() || obj.runner_ != &self_) {
    engine::Debug::LogError("Despawn: the object is not spawned by this runner");
    return;
  }
  if (!obj.HasStateAuthority()) {
    engine::Debug::LogError("Despawn: only the state authority may despawn " + obj.templateName_);
    return;
  }
  // spawnPending is read before LocalDespawn, which erases the entry. An object spawned and
  // despawned before a flush is thus never mentioned to the session.
  if (Entry* e = EntryOf(obj.id_); e && !e->spawnPending) SendMsg(proto::Despawn{obj.id_});
  LocalDespawn(obj, true);
}

// Unlinks the object on this peer only. Handlers run first, while state and runner are still
// reachable, and the engine object is destroyed last. An id that is not registered is ignored.
void RunnerCore::LocalDespawn(NetworkObject& obj, bool hasState) {
  const NetworkId id = obj.id_;
  auto it = objects_.find(id);
  if (it == objects_.end()) return;
  // This copy keeps the object alive after its entry, which holds another reference, is erased
  // below.
  auto ref = it->second.ref;
  for (NetworkBehaviour* b : obj.behaviours_)
    if (b->object_) Guarded("despawn handler", [&] { b->Despawned(self_, hasState); });
  // Saves the last networked values into the plain fields before the links to the state are cut.
  for (NetworkBehaviour* b : obj.behaviours_)
    if (b->object_) Guarded("state copy", [&] { b->CopyStateToBackingFields(); });
  for (NetworkBehaviour* b : obj.behaviours_) b->object_ = nullptr;
  obj.spawned_ = false;
  obj.runner_ = nullptr;  // a kept handle must not reach a runner that may be gone
  objects_.erase(id);
  std::erase(order_, id);
  // One object may be set for several players, so the loop goes on after the first match.
  for (auto pit = playerObjects.begin(); pit != playerObjects.end();)
    pit = pit->second.get() == &obj ? playerObjects.erase(pit) : std::next(pit);
  if (ref) engine::Destroy(ref->gameObject());
}

// Despawned handlers are not run here, because the engine objects behind them no longer exist; the
// entry is only unlinked.
void RunnerCore::SweepDestroyed() {
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    Entry* e = EntryOf(id);
    if (!e || e->ref) continue;
    // Its engine object went away (a scene load): the authority frees it in the session.
    NetworkObject& o = *e->obj;
    if (o.HasStateAuthority() && !e->spawnPending) SendMsg(proto::Despawn{id});
    for (NetworkBehaviour* b : o.behaviours_) b->object_ = nullptr;
    o.spawned_ = false;
    o.runner_ = nullptr;
    objects_.erase(id);
    std::erase(order_, id);
  }
}

// Clears the table without sending anything. Entries whose engine object still exists get the full
// despawn with handlers, the others are just unlinked as in SweepDestroyed.
void RunnerCore::DestroyAll() {
  for (NetworkId id : std::vector<NetworkId>(order_)) {
    Entry* e = EntryOf(id);
    if (!e) continue;
    if (e->ref) {
      LocalDespawn(*e->obj, e->obj->HasStateAuthority());
    } else {
      for (NetworkBehaviour* b : e->obj->behaviours_) b->object_ = nullptr;
      e->obj->spawned_ = false;
      e->obj->runner_ = nullptr;
      objects_.erase(id);
      std::erase(order_, id);
    }
  }
}

// Only asks: the authority stays where it is until an AuthorityMove reaches OnAuthority. A request
// that makes no sense now is ignored without a log.
void RunnerCore::RequestAuthority(NetworkObject& obj) {
  if (!obj.IsValid() || phase_ != Phase::Running || obj.HasStateAuthority()) return;
  SendMsg(proto::RequestAuthority{obj.id_});
}

std::shared_ptr<SceneLoadOperation> RunnerCore::LoadScene(int buildIndex) {
  auto op = std::make_shared<SceneLoadOperation>();
  op->buildIndex_ = buildIndex;
  // The phase test also guards the comparison of local_ with master_, which means something only
  // inside a session.
  if (phase_ != Phase::Running || local_ != master_ || buildIndex < 0) {
    engine::Debug::LogError("LoadScene: only the master peer of a running session loads scenes");
    op->valid_ = false;
    op->done_ = true;
    return op;
  }
  SendMsg(proto::LoadScene{buildIndex});
  BeginLoad(buildIndex, op);
  return op;
}

void RunnerCore::BeginLoad(int buildIndex, std::shared_ptr<SceneLoadOperation> op) {
  op->buildIndex_ = buildIndex;
  if (netLoad_ && !netLoad_->done_) netLoad_->done_ = true;  // superseded
  netLoad_ = std::move(op);
  // An index outside the build finishes the operation as invalid at once, without starting an
  // engine load or setting loading_.
  if (!self_.world().scenes().Find(buildIndex)) {
    engine::Debug::LogError("Networked scene load: build index " + std::to_string(buildIndex) + " is not in the build");
    netLoad_->valid_ = false;
    netLoad_->done_ = true;
    return;
  }
  // Set before the callbacks and the engine load, so the loading state already holds when game
  // code runs.
  loading_ = true;
  releasePending_ = false;  // a later load: what waits, waits for it
  EachCallback([&](RunnerCallbacks& c) { c.OnSceneLoadStart(self_); });
  engineLoad_ = engine::SceneManager::LoadSceneAsync(buildIndex);
}

void RunnerCore::SetFlags(std::uint8_t open, std::uint8_t visible) {
  if (phase_ != Phase::Running || local_ != master_) {
    engine::Debug::LogWarning("Only the master peer changes the session's flags");
    return;
  }
  // The local session copy changes at once, without waiting for an answer. The message carries the
  // raw arguments, including a 2 for a flag left alone.
  if (open != 2) session_.IsOpen = open == 1;
  if (visible != 2) session_.IsVisible = visible == 1;
  SendMsg(proto::SetSessionFlags{open, visible});
}

}  // namespace net
