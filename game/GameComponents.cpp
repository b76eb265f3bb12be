// One line per game component type, in alphabetical order. A component class that is not
// listed here cannot be named by a prefab: loading one that names it fails, and so does
// `nightblade validate`, which loads every prefab in the content folder.
#include "game/GameComponents.h"

#include "engine/app/EngineComponents.h"
#include "game/ads/AdNetworkAdmob.h"
#include "game/ads/AdNetworkAppLovin.h"
#include "game/ads/AdsManager.h"
#include "game/ads/ChangeCpImage.h"
#include "game/ads/FetchAdsRemoteSettings.h"
#include "game/ads/InternetSpeedTest.h"
#include "game/ads/RewardedAdAdapter.h"
#include "game/ads/TestAds.h"
#include "game/ads/ThreadDispatcher.h"
#include "game/core/EvenDisableListener.h"
#include "game/core/EventDestroyListener.h"
#include "game/core/EventListenerBase.h"
#include "game/core/IngameConsole.h"
#include "game/core/PoolManager.h"
#include "game/core/PoolRegister.h"
#include "game/core/Poolable.h"
#include "game/data/PlayerSkin.h"
#include "game/data/ResourcesData.h"
#include "game/gameplay/AnimHand.h"
#include "game/gameplay/AudioManager.h"
#include "game/gameplay/Bullet.h"
#include "game/gameplay/Enemy.h"
#include "game/gameplay/EnemyTut.h"
#include "game/gameplay/FieldOfView.h"
#include "game/gameplay/FollowPlayer.h"
#include "game/gameplay/GameController.h"
#include "game/gameplay/Key.h"
#include "game/gameplay/LevelData.h"
#include "game/gameplay/MaskCamera.h"
#include "game/gameplay/Player.h"
#include "game/gameplay/ScrollLineRenderer.h"
#include "game/gameplay/ShieldEnemy.h"
#include "game/gameplay/Token.h"
#include "game/missions/ItemMissionUI.h"
#include "game/missions/MissionController.h"
#include "game/screens/GifBoxPanel/GifBoxPanel.h"
#include "game/screens/HomePanel/HomePanel.h"
#include "game/screens/IngamePanel/IngamePanel.h"
#include "game/screens/NoInternetPopup/NoInternetPopup.h"
#include "game/screens/NotifyPopup/NotifyPopup.h"
#include "game/screens/PrizeBoxPanel/PrizeBoxPanel.h"
#include "game/screens/PrizeBoxPanel/SlotPrizeBox.h"
#include "game/screens/RateUsPopup/RateUsPopup.h"
#include "game/screens/ResultPanel/ResultPanel.h"
#include "game/screens/ShopPanel/ItemPremium.h"
#include "game/screens/ShopPanel/ItemPrizeRoom.h"
#include "game/screens/ShopPanel/ItemRegular.h"
#include "game/screens/ShopPanel/ShopContainer.h"
#include "game/screens/ShopPanel/ShopPanel.h"
#include "game/screens/SplashHandler/SplashHandler.h"
#include "game/screens/SplashPopup/SplashPopup.h"
#include "game/ui/AutoFade.h"
#include "game/ui/AutoRotate.h"
#include "game/ui/AutoShake.h"
#include "game/ui/ButtonBase.h"
#include "game/ui/ButtonExplorer.h"
#include "game/ui/CurrencyGem.h"
#include "game/ui/IEFadeImage.h"
#include "game/ui/IEScaleTo.h"
#include "game/ui/RippleButton.h"
#include "game/ui/TextMeshOutline.h"
#include "game/ui/UICharAnim.h"
#include "game/ui/UIManagerSystem.h"
#include "game/ui/ValueSliderConstraint.h"

// Fills the registry with one template call per type. Add needs the class itself, so a new
// component takes two edits in this file: the include of its header and a line here. The lines
// follow the type names, while the includes are grouped by folder, so neighbours here often come
// from different folders.
void RegisterGameComponents() {
    // Brings in the engine's own types, so a caller needs only this one function for prefabs that
    // mix engine and game components.
    RegisterEngineComponents();
    // ComponentRegistry is an nb name written unqualified; it resolves through the using-directive
    // in game/Engine.h, which arrives with the game headers.
    ComponentRegistry::Add<AdNetworkAdmob>();
    ComponentRegistry::Add<AdNetworkAppLovin>();
    ComponentRegistry::Add<AdsManager>();
    ComponentRegistry::Add<AnimHand>();
    // No header in the include list carries this type's name: it is declared in one of the others,
    // so look there before removing an include that seems to have no line here.
    ComponentRegistry::Add<AppOpenAdapter>();
    ComponentRegistry::Add<AudioManager>();
    ComponentRegistry::Add<AutoFade>();
    ComponentRegistry::Add<AutoRotate>();
    ComponentRegistry::Add<AutoShake>();
    ComponentRegistry::Add<Bullet>();
    ComponentRegistry::Add<ButtonBase>();
    ComponentRegistry::Add<ButtonExplorer>();
    ComponentRegistry::Add<ChangeCpImage>();
    ComponentRegistry::Add<CurrencyGem>();
    // Add is instantiated for exactly the type named. This line does not cover EnemyTut or
    // ShieldEnemy, which need the lines of their own that they have below.
    ComponentRegistry::Add<Enemy>();
    ComponentRegistry::Add<EnemyTut>();
    // Spelled without the "t", the same as its header. Correcting the spelling means changing the
    // class, the header and whatever refers to the type by name together.
    ComponentRegistry::Add<EvenDisableListener>();
    ComponentRegistry::Add<EventDestroyListener>();
    ComponentRegistry::Add<EventListenerBase>();
    ComponentRegistry::Add<FetchAdsRemoteSettings>();
    ComponentRegistry::Add<FieldOfView>();
    ComponentRegistry::Add<FollowPlayer>();
    ComponentRegistry::Add<GameController>();
    ComponentRegistry::Add<GifBoxPanel>();
    ComponentRegistry::Add<HomePanel>();
    ComponentRegistry::Add<IEFadeImage>();
    ComponentRegistry::Add<IEScaleTo>();
    ComponentRegistry::Add<IngameConsole>();
    ComponentRegistry::Add<IngamePanel>();
    ComponentRegistry::Add<InternetSpeedTest>();
    ComponentRegistry::Add<ItemMissionUI>();
    ComponentRegistry::Add<ItemPremium>();
    ComponentRegistry::Add<ItemPrizeRoom>();
    ComponentRegistry::Add<ItemRegular>();
    ComponentRegistry::Add<Key>();
    ComponentRegistry::Add<LevelData>();
    ComponentRegistry::Add<MaskCamera>();
    ComponentRegistry::Add<MissionController>();
    ComponentRegistry::Add<NoInternetPopup>();
    ComponentRegistry::Add<NotifyPopup>();
    ComponentRegistry::Add<Player>();
    ComponentRegistry::Add<PlayerSkin>();
    ComponentRegistry::Add<PoolManager>();
    ComponentRegistry::Add<PoolRegister>();
    ComponentRegistry::Add<PrizeBoxPanel>();
    ComponentRegistry::Add<Poolable>();
    ComponentRegistry::Add<RateUsPopup>();
    ComponentRegistry::Add<ResourcesData>();
    ComponentRegistry::Add<ResultPanel>();
    ComponentRegistry::Add<RewardedAdAdapter>();
    ComponentRegistry::Add<RippleButton>();
    ComponentRegistry::Add<ScrollLineRenderer>();
    ComponentRegistry::Add<ShieldEnemy>();
    ComponentRegistry::Add<ShopContainer>();
    ComponentRegistry::Add<ShopPanel>();
    ComponentRegistry::Add<SlotPrizeBox>();
    ComponentRegistry::Add<SplashHandler>();
    ComponentRegistry::Add<SplashPopup>();
    // This is the component type from TestAds.h, not the AdsManager member of the same name that
    // the AdMob adapter reads to switch to test units.
    ComponentRegistry::Add<TestAds>();
    ComponentRegistry::Add<TextMeshOutline>();
    // The AdMob adapter hands its SDK callbacks to this type's static Enqueue to get them onto the
    // main thread.
    ComponentRegistry::Add<ThreadDispatcher>();
    ComponentRegistry::Add<Token>();
    ComponentRegistry::Add<UICharAnim>();
    ComponentRegistry::Add<UIManagerSystem>();
    ComponentRegistry::Add<ValueSliderConstraint>();
}
